<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru">
<context>
    <name>QtAbout</name>
    <message>
        <source>About</source>
        <translation>О программе</translation>
    </message>
    <message>
        <source>Plumbo developers · made with Qt</source>
        <translation>Разработчики Plumbo · сделано на Qt</translation>
    </message>
    <message>
        <source>Self-avoiding walks on a cubic lattice</source>
        <translation>Блуждания без самопересечений на кубической решётке</translation>
    </message>
    <message>
        <source>&quot;Wishing, hoping, and dreaming without an action plan - is nothing more than a pipe dream!&quot;</source>
        <translation>«Желать, надеяться и мечтать без плана действий — всё равно что строить воздушные замки!»</translation>
    </message>
    <message>
        <source>(Anonymous)</source>
        <translation>(Аноним)</translation>
    </message>
</context>
<context>
    <name>QtSettings</name>
    <message>
        <source>Settings</source>
        <translation>Параметры</translation>
    </message>
    <message>
        <source>Preview</source>
        <translation>Просмотр</translation>
    </message>
    <message>
        <source>Pipes growing as the settings below make them</source>
        <translation>Трубы, растущие согласно параметрам ниже</translation>
    </message>
    <message>
        <source>&amp;Pipe:</source>
        <translation>&amp;Трубы:</translation>
    </message>
    <message>
        <source>Show &amp;nodes</source>
        <translation>Показывать &amp;узлы</translation>
    </message>
    <message>
        <source>&amp;Rotate model</source>
        <translation>&amp;Вращать модель</translation>
    </message>
    <message>
        <source>Re&amp;ctangular pipes</source>
        <translation>&amp;Прямоугольные трубы</translation>
    </message>
    <message>
        <source>♩ ♪ Recommended tune ♫ ♬</source>
        <translation>♩ ♪ Рекомендуемая мелодия ♫ ♬</translation>
    </message>
    <message>
        <source>&amp;About...</source>
        <translation>О про&amp;грамме...</translation>
    </message>
    <message>
        <source>Your settings could not be saved in %1:
%2.

Move %3 to a folder you can write to, then choose your settings again.</source>
        <translation>Не удалось сохранить параметры в %1:
%2.

Переместите %3 в папку, в которую у вас есть право записи, и снова выберите параметры.</translation>
    </message>
    <message>
        <source>Built today, %1</source>
        <translation>Собрано сегодня, %1</translation>
    </message>
    <message>
        <source>Built yesterday, %1</source>
        <translation>Собрано вчера, %1</translation>
    </message>
    <message numerus="yes">
        <source>Built on %1, %n days ago</source>
        <translation>
            <numerusform>Собрано %1, %n день назад</numerusform>
            <numerusform>Собрано %1, %n дня назад</numerusform>
            <numerusform>Собрано %1, %n дней назад</numerusform>
        </translation>
    </message>
    <message>
        <source>Running on </source>
        <translation>Работает в </translation>
    </message>
    <message numerus="yes">
        <source> using %n threads.</source>
        <translation>
            <numerusform> с %n потоком.</numerusform>
            <numerusform> с %n потоками.</numerusform>
            <numerusform> с %n потоками.</numerusform>
        </translation>
    </message>
    <message>
        <source>dddd, d MMMM yyyy</source>
        <comment>date of the build, as QDate::toString writes it</comment>
        <translation>dddd, d MMMM yyyy</translation>
    </message>
    <message>
        <source>This computer&apos;s graphics driver cannot draw the pipes.</source>
        <translation>Графический драйвер этого компьютера не может рисовать трубы.</translation>
    </message>
</context>
</TS>
