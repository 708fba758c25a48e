<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="pt_BR">
<context>
    <name>QtAbout</name>
    <message>
        <source>About</source>
        <translation>Sobre</translation>
    </message>
    <message>
        <source>Plumbo developers · made with Qt</source>
        <translation>Os desenvolvedores do Plumbo · feito com Qt</translation>
    </message>
    <message>
        <source>Self-avoiding walks on a cubic lattice</source>
        <translation>Caminhadas autoevitantes em uma rede cúbica</translation>
    </message>
    <message>
        <source>&quot;Wishing, hoping, and dreaming without an action plan - is nothing more than a pipe dream!&quot;</source>
        <translation>“Desejar, esperar e sonhar sem um plano de ação não passa de um castelo no ar!”</translation>
    </message>
    <message>
        <source>(Anonymous)</source>
        <translation>(Anônimo)</translation>
    </message>
</context>
<context>
    <name>QtSettings</name>
    <message>
        <source>Settings</source>
        <translation>Configurações</translation>
    </message>
    <message>
        <source>Preview</source>
        <translation>Pré-visualização</translation>
    </message>
    <message>
        <source>Pipes growing as the settings below make them</source>
        <translation>Tubos que crescem conforme as configurações abaixo</translation>
    </message>
    <message>
        <source>&amp;Pipe:</source>
        <translation>&amp;Tubos:</translation>
    </message>
    <message>
        <source>Show &amp;nodes</source>
        <translation>Mostrar &amp;nós</translation>
    </message>
    <message>
        <source>&amp;Rotate model</source>
        <translation>&amp;Girar o modelo</translation>
    </message>
    <message>
        <source>Re&amp;ctangular pipes</source>
        <translation>Tubos &amp;retangulares</translation>
    </message>
    <message>
        <source>♩ ♪ Recommended tune ♫ ♬</source>
        <translation>♩ ♪ Música recomendada ♫ ♬</translation>
    </message>
    <message>
        <source>&amp;About...</source>
        <translation>&amp;Sobre...</translation>
    </message>
    <message>
        <source>Your settings could not be saved in %1:
%2.

Move %3 to a folder you can write to, then choose your settings again.</source>
        <translation>Não foi possível salvar suas configurações em %1:
%2.

Mova %3 para uma pasta na qual você possa gravar e escolha suas configurações novamente.</translation>
    </message>
    <message>
        <source>Built today, %1</source>
        <translation>Compilado hoje, %1</translation>
    </message>
    <message>
        <source>Built yesterday, %1</source>
        <translation>Compilado ontem, %1</translation>
    </message>
    <message numerus="yes">
        <source>Built on %1, %n days ago</source>
        <translation>
            <numerusform>Compilado em %1, há %n dia</numerusform>
            <numerusform>Compilado em %1, há %n dias</numerusform>
        </translation>
    </message>
    <message>
        <source>Running on </source>
        <translation>Executando em </translation>
    </message>
    <message numerus="yes">
        <source> using %n threads.</source>
        <translation>
            <numerusform> com %n thread.</numerusform>
            <numerusform> com %n threads.</numerusform>
        </translation>
    </message>
    <message>
        <source>dddd, d MMMM yyyy</source>
        <comment>date of the build, as QDate::toString writes it</comment>
        <translation>dddd, d &apos;de&apos; MMMM &apos;de&apos; yyyy</translation>
    </message>
    <message>
        <source>This computer&apos;s graphics driver cannot draw the pipes.</source>
        <translation>O driver gráfico deste computador não consegue desenhar os tubos.</translation>
    </message>
</context>
</TS>
