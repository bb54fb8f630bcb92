<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN" sourcelanguage="en">
<context>
    <name>gapeaks::TForm1</name>
    <message>
        <source>Not enough timers available</source>
        <extracomment>The message box when the system refuses the timer that runs the search.</extracomment>
        <translation>可用的计时器不足</translation>
    </message>
    <message>
        <source>seed %1</source>
        <extracomment>The charts&apos; tooltip and the window&apos;s description to screen readers: %1 is the seed that repeats the run, as typed after --seed.</extracomment>
        <translation>种子 %1</translation>
    </message>
    <message>
        <source>seed %1, %2</source>
        <extracomment>As &quot;seed %1&quot;, for a variant of the search: %2 names its settings as they are typed on the command line (&quot;population-size 30&quot;).</extracomment>
        <translation>种子 %1，%2</translation>
    </message>
</context>
</TS>
