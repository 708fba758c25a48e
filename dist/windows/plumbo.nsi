; The setup program: Plumbo.scr into the system folder, where Windows' Screen Saver Settings always
; list it, an entry in Apps & features with an uninstaller, and, unless unticked, Plumbo as the
; installing user's screen saver. A 64-bit program like Plumbo.scr, so that the system folder is
; the real one, never the 32-bit programs' SysWOW64. Unattended with /S.
; makensis -INPUTCHARSET UTF8 -DVERSION=<x.y.z> -DBUILD=<folder with Plumbo.scr>
;          -DPROGRAM_KB=<its size in KiB> -DSOURCE=<this folder> -DOUTFILE=<setup.exe>
;          [-DSIGN=<command that signs the file it is given>] plumbo.nsi
Unicode true
!ifndef TARGET
!define TARGET amd64-unicode
!endif
Target ${TARGET}
; The setup and the uninstaller it writes are signed as they are made; a signing that fails
; fails the build.
!ifdef SIGN
!finalize '${SIGN} "%1"' = 0
!uninstfinalize '${SIGN} "%1"' = 0
!endif
SetCompressor /SOLID lzma
RequestExecutionLevel admin

!include MUI2.nsh
!include FileFunc.nsh
!include LogicLib.nsh

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Plumbo"
!define DESKTOP_KEY "Control Panel\Desktop"

Name "Plumbo"
OutFile "${OUTFILE}"
; The uninstaller's folder; Plumbo.scr itself goes to the system folder.
InstallDir "$PROGRAMFILES64\Plumbo"
BrandingText "Plumbo ${VERSION}"
VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=0 "ProductName" "Plumbo"
VIAddVersionKey /LANG=0 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "FileDescription" "Plumbo setup"
VIAddVersionKey /LANG=0 "LegalCopyright" "MIT licence"

!define MUI_ICON "${SOURCE}/../../src/resources/plumbo.ico"
!define MUI_UNICON "${SOURCE}/../../src/resources/plumbo.ico"
!define MUI_COMPONENTSPAGE_NODESC
!define MUI_FINISHPAGE_NOAUTOCLOSE
!insertmacro MUI_PAGE_COMPONENTS
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES

; Windows' display language picks one of these; English where it is none of them.
!insertmacro MUI_LANGUAGE "English"
!insertmacro MUI_LANGUAGE "German"
!insertmacro MUI_LANGUAGE "French"
!insertmacro MUI_LANGUAGE "Spanish"
!insertmacro MUI_LANGUAGE "PortugueseBR"
!insertmacro MUI_LANGUAGE "Italian"
!insertmacro MUI_LANGUAGE "Dutch"
!insertmacro MUI_LANGUAGE "Polish"
!insertmacro MUI_LANGUAGE "Russian"
!insertmacro MUI_LANGUAGE "Turkish"
!insertmacro MUI_LANGUAGE "Japanese"
!insertmacro MUI_LANGUAGE "SimpChinese"
!insertmacro MUI_LANGUAGE "Korean"
!include "${SOURCE}/setup-texts.nsh"

Function .onInit
    SetRegView 64
FunctionEnd

Function un.onInit
    SetRegView 64
FunctionEnd

; A saver or preview still running holds the file: it is ended first; should the file stay held,
; it is replaced when Windows next restarts, and the user is told so.
Function PutProgram
    nsExec::Exec '"$SYSDIR\taskkill.exe" /F /IM Plumbo.scr'
    Pop $0
    Sleep 500
    ClearErrors
    SetOverwrite on
    File "/oname=$SYSDIR\Plumbo.scr" "${BUILD}/Plumbo.scr"
    ${If} ${Errors}
        File "/oname=$SYSDIR\Plumbo.scr.new" "${BUILD}/Plumbo.scr"
        Rename /REBOOTOK "$SYSDIR\Plumbo.scr.new" "$SYSDIR\Plumbo.scr"
        MessageBox MB_OK|MB_ICONINFORMATION "$(InUse)" /SD IDOK
    ${EndIf}
FunctionEnd

Section "Plumbo" Program
    SectionIn RO
    ; The file PutProgram places, which NSIS counts only when placed from the section itself.
    AddSize ${PROGRAM_KB}
    Call PutProgram
    SetOutPath "$INSTDIR"
    WriteUninstaller "$INSTDIR\uninstall.exe"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "Plumbo"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "The Plumbo developers"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$SYSDIR\Plumbo.scr,0"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
    WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
    ; In KiB, as Apps & features counts.
    ${GetSize} "$SYSDIR" "/M=Plumbo.scr /S=0K /G=0" $0 $1 $2
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

Section "$(UseAsSaver)" Current
    WriteRegStr HKCU "${DESKTOP_KEY}" "SCRNSAVE.EXE" "$SYSDIR\Plumbo.scr"
    WriteRegStr HKCU "${DESKTOP_KEY}" "ScreenSaveActive" "1"
    ; Screen Saver Settings, Plumbo selected, as Install on the file's menu opens them.
    ${IfNot} ${Silent}
        Exec '"$SYSDIR\rundll32.exe" desk.cpl,InstallScreenSaver $SYSDIR\Plumbo.scr'
    ${EndIf}
SectionEnd

Section "Uninstall"
    nsExec::Exec '"$SYSDIR\taskkill.exe" /F /IM Plumbo.scr'
    Pop $0
    Delete /REBOOTOK "$SYSDIR\Plumbo.scr"
    ; The current screen saver no longer, where it was Plumbo. The users' settings stay.
    ReadRegStr $0 HKCU "${DESKTOP_KEY}" "SCRNSAVE.EXE"
    ${If} $0 == "$SYSDIR\Plumbo.scr"
        DeleteRegValue HKCU "${DESKTOP_KEY}" "SCRNSAVE.EXE"
        WriteRegStr HKCU "${DESKTOP_KEY}" "ScreenSaveActive" "0"
    ${EndIf}
    DeleteRegKey HKLM "${UNINSTALL_KEY}"
    Delete "$INSTDIR\uninstall.exe"
    RMDir "$INSTDIR"
SectionEnd
