// A polite live region that a screen reader reads out without cutting in:
// what changes faster than that is said at most once an interval, the
// latest text at the end of each interval, so that the last state is always
// heard and nothing piles up behind it.
export class Announcer {
  // `clock` gives milliseconds, as performance.now() does.
  constructor(element, interval = 1000, clock = () => performance.now()) {
    this.element = element;
    this.interval = interval;
    this.clock = clock;
    this.last = -Infinity;
    this.pending = null;
    this.timer = 0;
  }

  say(text) {
    this.pending = text;
    if (this.timer) {
      return;
    }
    const wait = this.last + this.interval - this.clock();
    if (wait <= 0) {
      this.#flush();
    } else {
      this.timer = setTimeout(() => {
        this.timer = 0;
        this.#flush();
      }, wait);
    }
  }

  #flush() {
    if (this.pending === null) {
      return;
    }
    this.element.textContent = this.pending;
    this.pending = null;
    this.last = this.clock();
  }
}
