<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja">
<context>
    <name>QtAbout</name>
    <message>
        <source>About</source>
        <translation>バージョン情報</translation>
    </message>
    <message>
        <source>Plumbo developers · made with Qt</source>
        <translation>Plumbo 開発者 · Qt で作成</translation>
    </message>
    <message>
        <source>Self-avoiding walks on a cubic lattice</source>
        <translation>立方格子上の自己回避ウォーク</translation>
    </message>
    <message>
        <source>&quot;Wishing, hoping, and dreaming without an action plan - is nothing more than a pipe dream!&quot;</source>
        <translation>「行動計画なしに願い、望み、夢見るのは、絵に描いた餅にすぎない！」</translation>
    </message>
    <message>
        <source>(Anonymous)</source>
        <translation>（作者不詳）</translation>
    </message>
</context>
<context>
    <name>QtSettings</name>
    <message>
        <source>Settings</source>
        <translation>設定</translation>
    </message>
    <message>
        <source>Preview</source>
        <translation>プレビュー</translation>
    </message>
    <message>
        <source>Pipes growing as the settings below make them</source>
        <translation>下の設定どおりに伸びていくパイプ</translation>
    </message>
    <message>
        <source>&amp;Pipe:</source>
        <translation>パイプの数(&amp;P):</translation>
    </message>
    <message>
        <source>Show &amp;nodes</source>
        <translation>ノードを表示(&amp;N)</translation>
    </message>
    <message>
        <source>&amp;Rotate model</source>
        <translation>モデルを回転(&amp;R)</translation>
    </message>
    <message>
        <source>Re&amp;ctangular pipes</source>
        <translation>角型パイプ(&amp;C)</translation>
    </message>
    <message>
        <source>♩ ♪ Recommended tune ♫ ♬</source>
        <translation>♩ ♪ おすすめの曲 ♫ ♬</translation>
    </message>
    <message>
        <source>&amp;About...</source>
        <translation>バージョン情報(&amp;A)...</translation>
    </message>
    <message>
        <source>Your settings could not be saved in %1:
%2.

Move %3 to a folder you can write to, then choose your settings again.</source>
        <translation>設定を %1 に保存できませんでした:
%2。

%3 を書き込み可能なフォルダーに移動してから、もう一度設定を選んでください。</translation>
    </message>
    <message>
        <source>Built today, %1</source>
        <translation>今日ビルド、%1</translation>
    </message>
    <message>
        <source>Built yesterday, %1</source>
        <translation>昨日ビルド、%1</translation>
    </message>
    <message numerus="yes">
        <source>Built on %1, %n days ago</source>
        <translation>
            <numerusform>%1 にビルド（%n 日前）</numerusform>
        </translation>
    </message>
    <message>
        <source>Running on </source>
        <translation>動作環境: </translation>
    </message>
    <message numerus="yes">
        <source> using %n threads.</source>
        <translation>
            <numerusform>、%n スレッド。</numerusform>
        </translation>
    </message>
    <message>
        <source>dddd, d MMMM yyyy</source>
        <comment>date of the build, as QDate::toString writes it</comment>
        <translation>yyyy年M月d日 dddd</translation>
    </message>
    <message>
        <source>This computer&apos;s graphics driver cannot draw the pipes.</source>
        <translation>このコンピューターのグラフィックス ドライバーではパイプを描画できません。</translation>
    </message>
</context>
</TS>
