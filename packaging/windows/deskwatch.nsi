; The Windows installer: deskwatch for the current user only, without administrator rights,
; into %LOCALAPPDATA%\Programs\deskwatch, with a Start-menu entry, an optional start with
; Windows and an uninstaller that takes all of it away again.
;
; makensis -INPUTCHARSET UTF8 -DVERSION=x.y.z -DSTAGE=<folder> -DOUTFILE=<setup.exe> deskwatch.nsi
; STAGE holds the files to install and files.nsh (make_packages.py writes both).
;
; Silent use: setup.exe /S [/AUTOSTART] [/D=folder]   uninstall.exe /S
; /AUTOSTART turns the start with Windows on; without it a silent install keeps what an
; earlier install of the same folder chose.

!ifndef VERSION | STAGE | OUTFILE
  !error "VERSION, STAGE and OUTFILE must be defined"
!endif

Unicode true
; A 64-bit installer: the program is 64-bit, and Wine runs it without a 32-bit layer.
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel user
ManifestDPIAware true

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\deskwatch"
; The value the widget's own 开机时启动 writes: same key, name and command.
!define RUN_KEY "Software\Microsoft\Windows\CurrentVersion\Run"
!define RUN_VALUE "deskwatch"

Name "deskwatch"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\deskwatch"
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
BrandingText "deskwatch ${VERSION}"
VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=0 "ProductName" "deskwatch"
VIAddVersionKey /LANG=0 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "FileDescription" "deskwatch setup"
VIAddVersionKey /LANG=0 "LegalCopyright" "2026 the deskwatch developers (MIT)"

!include MUI2.nsh
!include LogicLib.nsh
!include FileFunc.nsh
!include WinMessages.nsh
; INSTALL_FILES and UNINSTALL_FILES: the staged files, one list for both.
!include "${STAGE}/files.nsh"

!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_COMPONENTS
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_RUN "$INSTDIR\deskwatch.exe"
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
; The widget speaks Chinese: so does its installer, except on a Windows in English.
!insertmacro MUI_LANGUAGE "SimpChinese"
!insertmacro MUI_LANGUAGE "English"

LangString NameProgram ${LANG_SIMPCHINESE} "deskwatch 与开始菜单项"
LangString NameProgram ${LANG_ENGLISH} "deskwatch and its Start menu entry"
LangString NameAutostart ${LANG_SIMPCHINESE} "开机时启动"
LangString NameAutostart ${LANG_ENGLISH} "Start with Windows"

; The widget holds its .exe open while it runs: a running one is asked to close first (the
; same as Esc), and given a few seconds.
!macro CLOSE_WIDGET un
  Function ${un}CloseWidget
    StrCpy $1 0
    ${Do}
      FindWindow $0 "deskwatch" "deskwatch"
      ${If} $0 = 0
      ${OrIf} $1 >= 50
        ${Break}
      ${EndIf}
      SendMessage $0 ${WM_CLOSE} 0 0 /TIMEOUT=1000
      Sleep 100
      IntOp $1 $1 + 1
    ${Loop}
  FunctionEnd
!macroend
!insertmacro CLOSE_WIDGET ""
!insertmacro CLOSE_WIDGET "un."

Section "!$(NameProgram)" SecProgram
  SectionIn RO
  Call CloseWidget
  SetOutPath "$INSTDIR"
  !insertmacro INSTALL_FILES
  WriteUninstaller "$INSTDIR\uninstall.exe"
  CreateShortcut "$SMPROGRAMS\deskwatch.lnk" "$INSTDIR\deskwatch.exe" "" \
                 "$INSTDIR\deskwatch.exe" 0 SW_SHOWNORMAL "" "deskwatch"

  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "deskwatch"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "the deskwatch developers"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\deskwatch.exe"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

Section /o "$(NameAutostart)" SecAutostart
  WriteRegStr HKCU "${RUN_KEY}" "${RUN_VALUE}" '"$INSTDIR\deskwatch.exe"'
SectionEnd

Section "-autostart off"
  ${IfNot} ${SectionIsSelected} ${SecAutostart}
    ReadRegStr $0 HKCU "${RUN_KEY}" "${RUN_VALUE}"
    ${If} $0 == '"$INSTDIR\deskwatch.exe"'
      DeleteRegValue HKCU "${RUN_KEY}" "${RUN_VALUE}"
    ${EndIf}
  ${EndIf}
SectionEnd

Section "Uninstall"
  Call un.CloseWidget
  !insertmacro UNINSTALL_FILES
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  ; Only if empty: it may hold other programs.
  RMDir "$LOCALAPPDATA\Programs"
  Delete "$SMPROGRAMS\deskwatch.lnk"

  ; The start with Windows goes when it starts this copy (or any deskwatch.exe that is gone);
  ; a working copy elsewhere keeps its own.
  ReadRegStr $0 HKCU "${RUN_KEY}" "${RUN_VALUE}"
  ${If} $0 != ""
    StrCpy $1 $0 1
    ${If} $1 == '"'
      StrCpy $0 $0 "" 1
      StrCpy $0 $0 -1
    ${EndIf}
    ${IfNot} ${FileExists} "$0"
      DeleteRegValue HKCU "${RUN_KEY}" "${RUN_VALUE}"
    ${EndIf}
  ${EndIf}

  ; The widget's remembered place and settings and its last weather (and a replacement it
  ; left half-written).
  Delete "$APPDATA\deskwatch\state"
  Delete "$APPDATA\deskwatch\state.new*"
  Delete "$APPDATA\deskwatch\weather"
  Delete "$APPDATA\deskwatch\weather.new*"
  RMDir "$APPDATA\deskwatch"

  DeleteRegKey HKCU "${UNINSTALL_KEY}"

  ; The uninstaller runs from a copy of itself in a folder of its own under %TEMP%, which it
  ; cannot remove while it runs (nor mark for removal at the next start without
  ; administrator rights): a hidden command removes that folder once the copy has ended,
  ; trying a few times in the first half minute. The copy ends as soon as it is done.
  SetAutoClose true
  StrLen $1 "$TEMP\~nsu"
  StrCpy $0 "$EXEDIR" $1
  ${If} $0 == "$TEMP\~nsu"
  ${AndIf} "$EXEDIR" != "$INSTDIR"
    StrCpy $2 'rd /s /q "$EXEDIR" 2>nul'
    SetOutPath "$TEMP"  ; the command's working folder, which could not be removed
    ExecShell "open" "$SYSDIR\cmd.exe" \
      '/c ping -n 3 127.0.0.1 >nul & $2 & ping -n 5 127.0.0.1 >nul & $2 & ping -n 9 127.0.0.1 >nul & $2 & ping -n 17 127.0.0.1 >nul & $2' \
      SW_HIDE
  ${EndIf}
SectionEnd

Function .onInit
  ${GetParameters} $0
  ClearErrors
  ${GetOptions} $0 "/AUTOSTART" $1
  ${IfNot} ${Errors}
    !insertmacro SelectSection ${SecAutostart}
  ${Else}
    ; A reinstall keeps the start with Windows of the copy it replaces.
    ReadRegStr $1 HKCU "${RUN_KEY}" "${RUN_VALUE}"
    ${If} $1 == '"$INSTDIR\deskwatch.exe"'
      !insertmacro SelectSection ${SecAutostart}
    ${EndIf}
  ${EndIf}
FunctionEnd
