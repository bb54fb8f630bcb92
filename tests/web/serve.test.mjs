// web/serve.py: files of the site and nothing else, never a listing of a
// directory, and for a path that cannot name a file a plain 400 or 404,
// without a traceback.
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { once } from 'node:events';
import http from 'node:http';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { fileURLToPath } from 'node:url';
import { site } from './harness.mjs';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
let server;
let port;
let stderr = '';

before(async () => {
  server = spawn('python3', [path.join(root, 'web/serve.py'), site, '0', '--quiet'],
    { stdio: ['ignore', 'pipe', 'pipe'] });
  server.stderr.on('data', (data) => { stderr += data; });
  const [line] = await once(server.stdout, 'data');
  port = Number(/127\.0\.0\.1:(\d+)/.exec(String(line))[1]);
});

after(() => {
  server.kill();
});

// The status and the body of a GET of `target`, sent as it is.
function get(target) {
  return new Promise((resolve, reject) => {
    const request = http.get({ host: '127.0.0.1', port, path: target }, (response) => {
      let body = '';
      response.setEncoding('latin1');
      response.on('data', (chunk) => { body += chunk; });
      response.on('end', () => resolve({ status: response.statusCode, body }));
    });
    request.on('error', reject);
  });
}

const answers = [
  ['/', 200],
  ['/index.html?seed=%00', 200],
  ['/js/engine.mjs', 200],
  ['/nothing.html', 404],
  // Directories: their index.html, or nothing; never a listing.
  ['/js/', 404],
  ['/js', 404],
  ['/engine/', 404],
  // Paths that cannot name a file of the site.
  ['/%00', 400],
  ['/index.html%00.png', 400],
  ['/%ff', 400],
  ['/%c0%af', 400],
  ['/%0a', 400],
  ['/../../etc/passwd', 400],
  ['/..%2f..%2fetc%2fpasswd', 400],
  ['/js/..%5c..%5cserve.py', 400],
  ['/./index.html', 400],
];

for (const [target, status] of answers) {
  test(`GET ${target} answers ${status}`, async () => {
    const answer = await get(target);
    assert.equal(answer.status, status);
    if (status !== 200) {
      assert.doesNotMatch(answer.body, /Directory listing|<li>/);
    }
  });
}

test('nothing reached standard error', async () => {
  // After every request above has been answered.
  await get('/');
  assert.doesNotMatch(stderr, /Traceback|Error/);
  assert.equal(stderr, '');
});
