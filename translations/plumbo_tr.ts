<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="tr">
<context>
    <name>QtAbout</name>
    <message>
        <source>About</source>
        <translation>Hakkında</translation>
    </message>
    <message>
        <source>Plumbo developers · made with Qt</source>
        <translation>Plumbo geliştiricileri · Qt ile yapıldı</translation>
    </message>
    <message>
        <source>Self-avoiding walks on a cubic lattice</source>
        <translation>Kübik kafeste kendinden kaçınan yürüyüşler</translation>
    </message>
    <message>
        <source>&quot;Wishing, hoping, and dreaming without an action plan - is nothing more than a pipe dream!&quot;</source>
        <translation>“Bir eylem planı olmadan dilemek, ummak ve hayal kurmak boş bir hayalden başka bir şey değildir!”</translation>
    </message>
    <message>
        <source>(Anonymous)</source>
        <translation>(Anonim)</translation>
    </message>
</context>
<context>
    <name>QtSettings</name>
    <message>
        <source>Settings</source>
        <translation>Ayarlar</translation>
    </message>
    <message>
        <source>Preview</source>
        <translation>Önizleme</translation>
    </message>
    <message>
        <source>Pipes growing as the settings below make them</source>
        <translation>Aşağıdaki ayarlara göre büyüyen borular</translation>
    </message>
    <message>
        <source>&amp;Pipe:</source>
        <translation>&amp;Borular:</translation>
    </message>
    <message>
        <source>Show &amp;nodes</source>
        <translation>&amp;Düğümleri göster</translation>
    </message>
    <message>
        <source>&amp;Rotate model</source>
        <translation>Modeli &amp;çevir</translation>
    </message>
    <message>
        <source>Re&amp;ctangular pipes</source>
        <translation>Di&amp;kdörtgen borular</translation>
    </message>
    <message>
        <source>♩ ♪ Recommended tune ♫ ♬</source>
        <translation>♩ ♪ Önerilen melodi ♫ ♬</translation>
    </message>
    <message>
        <source>&amp;About...</source>
        <translation>&amp;Hakkında...</translation>
    </message>
    <message>
        <source>Your settings could not be saved in %1:
%2.

Move %3 to a folder you can write to, then choose your settings again.</source>
        <translation>Ayarlarınız %1 konumuna kaydedilemedi:
%2.

%3 dosyasını yazma izniniz olan bir klasöre taşıyın, ardından ayarlarınızı yeniden seçin.</translation>
    </message>
    <message>
        <source>Built today, %1</source>
        <translation>Bugün derlendi, %1</translation>
    </message>
    <message>
        <source>Built yesterday, %1</source>
        <translation>Dün derlendi, %1</translation>
    </message>
    <message numerus="yes">
        <source>Built on %1, %n days ago</source>
        <translation>
            <numerusform>%1 tarihinde derlendi, %n gün önce</numerusform>
        </translation>
    </message>
    <message>
        <source>Running on </source>
        <translation>Çalıştığı sistem: </translation>
    </message>
    <message numerus="yes">
        <source> using %n threads.</source>
        <translation>
            <numerusform>, %n iş parçacığı.</numerusform>
        </translation>
    </message>
    <message>
        <source>dddd, d MMMM yyyy</source>
        <comment>date of the build, as QDate::toString writes it</comment>
        <translation>d MMMM yyyy dddd</translation>
    </message>
    <message>
        <source>This computer&apos;s graphics driver cannot draw the pipes.</source>
        <translation>Bu bilgisayarın grafik sürücüsü boruları çizemiyor.</translation>
    </message>
</context>
</TS>
