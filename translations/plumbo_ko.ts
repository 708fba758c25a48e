<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ko">
<context>
    <name>QtAbout</name>
    <message>
        <source>About</source>
        <translation>정보</translation>
    </message>
    <message>
        <source>Plumbo developers · made with Qt</source>
        <translation>Plumbo 개발자 · Qt로 제작</translation>
    </message>
    <message>
        <source>Self-avoiding walks on a cubic lattice</source>
        <translation>입방 격자 위의 자기 회피 보행</translation>
    </message>
    <message>
        <source>&quot;Wishing, hoping, and dreaming without an action plan - is nothing more than a pipe dream!&quot;</source>
        <translation>“행동 계획 없이 바라고, 희망하고, 꿈꾸는 것은 헛된 꿈에 지나지 않는다!”</translation>
    </message>
    <message>
        <source>(Anonymous)</source>
        <translation>(작자 미상)</translation>
    </message>
</context>
<context>
    <name>QtSettings</name>
    <message>
        <source>Settings</source>
        <translation>설정</translation>
    </message>
    <message>
        <source>Preview</source>
        <translation>미리 보기</translation>
    </message>
    <message>
        <source>Pipes growing as the settings below make them</source>
        <translation>아래 설정대로 자라나는 파이프</translation>
    </message>
    <message>
        <source>&amp;Pipe:</source>
        <translation>파이프 수(&amp;P):</translation>
    </message>
    <message>
        <source>Show &amp;nodes</source>
        <translation>노드 표시(&amp;N)</translation>
    </message>
    <message>
        <source>&amp;Rotate model</source>
        <translation>모델 회전(&amp;R)</translation>
    </message>
    <message>
        <source>Re&amp;ctangular pipes</source>
        <translation>사각 파이프(&amp;C)</translation>
    </message>
    <message>
        <source>♩ ♪ Recommended tune ♫ ♬</source>
        <translation>♩ ♪ 추천 음악 ♫ ♬</translation>
    </message>
    <message>
        <source>&amp;About...</source>
        <translation>정보(&amp;A)...</translation>
    </message>
    <message>
        <source>Your settings could not be saved in %1:
%2.

Move %3 to a folder you can write to, then choose your settings again.</source>
        <translation>설정을 %1에 저장할 수 없습니다:
%2.

%3을(를) 쓰기 권한이 있는 폴더로 옮긴 다음 설정을 다시 선택하십시오.</translation>
    </message>
    <message>
        <source>Built today, %1</source>
        <translation>오늘 빌드됨, %1</translation>
    </message>
    <message>
        <source>Built yesterday, %1</source>
        <translation>어제 빌드됨, %1</translation>
    </message>
    <message numerus="yes">
        <source>Built on %1, %n days ago</source>
        <translation>
            <numerusform>%1에 빌드됨, %n일 전</numerusform>
        </translation>
    </message>
    <message>
        <source>Running on </source>
        <translation>실행 환경: </translation>
    </message>
    <message numerus="yes">
        <source> using %n threads.</source>
        <translation>
            <numerusform>, 스레드 %n개.</numerusform>
        </translation>
    </message>
    <message>
        <source>dddd, d MMMM yyyy</source>
        <comment>date of the build, as QDate::toString writes it</comment>
        <translation>yyyy년 M월 d일 dddd</translation>
    </message>
    <message>
        <source>This computer&apos;s graphics driver cannot draw the pipes.</source>
        <translation>이 컴퓨터의 그래픽 드라이버로는 파이프를 그릴 수 없습니다.</translation>
    </message>
</context>
</TS>
