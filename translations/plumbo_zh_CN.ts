<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>QtAbout</name>
    <message>
        <source>About</source>
        <translation>关于</translation>
    </message>
    <message>
        <source>Plumbo developers · made with Qt</source>
        <translation>Plumbo 开发者 · 使用 Qt 制作</translation>
    </message>
    <message>
        <source>Self-avoiding walks on a cubic lattice</source>
        <translation>立方晶格上的自回避行走</translation>
    </message>
    <message>
        <source>&quot;Wishing, hoping, and dreaming without an action plan - is nothing more than a pipe dream!&quot;</source>
        <translation>“没有行动计划的愿望、希望和梦想，不过是空中楼阁！”</translation>
    </message>
    <message>
        <source>(Anonymous)</source>
        <translation>（佚名）</translation>
    </message>
</context>
<context>
    <name>QtSettings</name>
    <message>
        <source>Settings</source>
        <translation>设置</translation>
    </message>
    <message>
        <source>Preview</source>
        <translation>预览</translation>
    </message>
    <message>
        <source>Pipes growing as the settings below make them</source>
        <translation>按下方设置生长的管道</translation>
    </message>
    <message>
        <source>&amp;Pipe:</source>
        <translation>管道数(&amp;P):</translation>
    </message>
    <message>
        <source>Show &amp;nodes</source>
        <translation>显示节点(&amp;N)</translation>
    </message>
    <message>
        <source>&amp;Rotate model</source>
        <translation>旋转模型(&amp;R)</translation>
    </message>
    <message>
        <source>Re&amp;ctangular pipes</source>
        <translation>方形管道(&amp;C)</translation>
    </message>
    <message>
        <source>♩ ♪ Recommended tune ♫ ♬</source>
        <translation>♩ ♪ 推荐曲目 ♫ ♬</translation>
    </message>
    <message>
        <source>&amp;About...</source>
        <translation>关于(&amp;A)...</translation>
    </message>
    <message>
        <source>Your settings could not be saved in %1:
%2.

Move %3 to a folder you can write to, then choose your settings again.</source>
        <translation>无法将设置保存到 %1：
%2。

请将 %3 移到您有写入权限的文件夹，然后重新选择设置。</translation>
    </message>
    <message>
        <source>Built today, %1</source>
        <translation>今天构建，%1</translation>
    </message>
    <message>
        <source>Built yesterday, %1</source>
        <translation>昨天构建，%1</translation>
    </message>
    <message numerus="yes">
        <source>Built on %1, %n days ago</source>
        <translation>
            <numerusform>构建于 %1，%n 天前</numerusform>
        </translation>
    </message>
    <message>
        <source>Running on </source>
        <translation>运行于 </translation>
    </message>
    <message numerus="yes">
        <source> using %n threads.</source>
        <translation>
            <numerusform>，使用 %n 个线程。</numerusform>
        </translation>
    </message>
    <message>
        <source>dddd, d MMMM yyyy</source>
        <comment>date of the build, as QDate::toString writes it</comment>
        <translation>yyyy年M月d日 dddd</translation>
    </message>
    <message>
        <source>This computer&apos;s graphics driver cannot draw the pipes.</source>
        <translation>此计算机的显卡驱动程序无法绘制管道。</translation>
    </message>
</context>
</TS>
