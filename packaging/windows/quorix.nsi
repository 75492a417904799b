; The Windows installer: for the current user, without administrator rights.
; makensis -DVERSION=2.0a -DVERSION_TEXT="2.0 a" -DNUMERIC_VERSION=2.0.0.0 -DSTAGE=<folder of
;   the programs and their DLLs> -DICON=<quorix.ico> -DOUTFILE=<setup.exe> quorix.nsi
Unicode true
Target amd64-unicode
RequestExecutionLevel user
SetCompressor /SOLID lzma

!include "MUI2.nsh"
!include "LogicLib.nsh"
!include "WinVer.nsh"

!define APP "Quorix"
!define PUBLISHER "Hallestad"
!define PROGID "Quorix.Configuration"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Quorix"
!define SETTINGS_KEY "Software\Hallestad\Morvalo"
!define SHCNE_ASSOCCHANGED 0x08000000

Name "${APP} ${VERSION_TEXT}"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\${APP}"
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
VIProductVersion "${NUMERIC_VERSION}"
VIAddVersionKey "ProductName" "${APP}"
VIAddVersionKey "ProductVersion" "${VERSION_TEXT}"
VIAddVersionKey "CompanyName" "${PUBLISHER}"
VIAddVersionKey "FileDescription" "${APP} ${VERSION_TEXT} Setup"
VIAddVersionKey "FileVersion" "${NUMERIC_VERSION}"
VIAddVersionKey "LegalCopyright" "${PUBLISHER}"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING
!define MUI_FINISHPAGE_RUN "$INSTDIR\quorix.exe"
!define MUI_FINISHPAGE_RUN_TEXT "Start ${APP}"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_COMPONENTS
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

; Qt 6 runs on 64-bit Windows 10 and later only.
Function .onInit
  ${IfNot} ${AtLeastWin10}
    MessageBox MB_ICONSTOP|MB_OK "${APP} needs 64-bit Windows 10 or later." /SD IDOK
    Abort
  ${EndIf}
FunctionEnd

; Every file by name, so that the uninstaller removes exactly these and nothing of the user's.
!macro ProgramFiles Do
  !insertmacro ${Do} "." "quorix.exe"
  !insertmacro ${Do} "." "quorix-cli.exe"
  !insertmacro ${Do} "." "Qt6Core.dll"
  !insertmacro ${Do} "." "Qt6Gui.dll"
  !insertmacro ${Do} "." "Qt6Widgets.dll"
  !insertmacro ${Do} "." "libstdc++-6.dll"
  !insertmacro ${Do} "." "libgcc_s_seh-1.dll"
  !insertmacro ${Do} "." "libwinpthread-1.dll"
  !insertmacro ${Do} "platforms" "qwindows.dll"
  !insertmacro ${Do} "styles" "qwindowsvistastyle.dll"
  !ifdef RECORD_STORE
    !insertmacro ${Do} "." "Qt6Sql.dll"
    !insertmacro ${Do} "." "libpq.dll"
    !insertmacro ${Do} "sqldrivers" "qsqlite.dll"
    !insertmacro ${Do} "sqldrivers" "qsqlpsql.dll"
  !endif
!macroend

!macro InstallFile Folder Name
  SetOutPath "$INSTDIR\${Folder}"
  File "${STAGE}/${Folder}/${Name}"
!macroend

!macro RemoveFile Folder Name
  Delete "$INSTDIR\${Folder}\${Name}"
!macroend

Section "${APP}" SecProgram
  SectionIn RO
  !insertmacro ProgramFiles InstallFile
  SetOutPath "$INSTDIR"
  WriteUninstaller "$INSTDIR\uninstall.exe"

  CreateShortcut "$SMPROGRAMS\${APP}.lnk" "$INSTDIR\quorix.exe" "" "$INSTDIR\quorix.exe" 0

  ; Configuration files (.qxc) open in the tool, with its icon.
  WriteRegStr HKCU "Software\Classes\.qxc" "" "${PROGID}"
  WriteRegStr HKCU "Software\Classes\${PROGID}" "" "Quorix configuration"
  WriteRegStr HKCU "Software\Classes\${PROGID}\DefaultIcon" "" "$INSTDIR\quorix.exe,0"
  WriteRegStr HKCU "Software\Classes\${PROGID}\shell\open\command" "" \
    '"$INSTDIR\quorix.exe" "%1"'
  System::Call 'shell32::SHChangeNotify(i ${SHCNE_ASSOCCHANGED}, i 0, p 0, p 0)'

  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "${APP}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION_TEXT}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\quorix.exe,0"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section "un.${APP}" UnSecProgram
  SectionIn RO
  !insertmacro ProgramFiles RemoveFile
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR\platforms"
  RMDir "$INSTDIR\styles"
  RMDir "$INSTDIR\sqldrivers"
  RMDir "$INSTDIR"  ; only when empty: files the user put there stay

  Delete "$SMPROGRAMS\${APP}.lnk"

  ; The extension is left alone when another program has taken it over since.
  ReadRegStr $0 HKCU "Software\Classes\.qxc" ""
  ${If} $0 == "${PROGID}"
    DeleteRegKey HKCU "Software\Classes\.qxc"
  ${EndIf}
  DeleteRegKey HKCU "Software\Classes\${PROGID}"
  System::Call 'shell32::SHChangeNotify(i ${SHCNE_ASSOCCHANGED}, i 0, p 0, p 0)'

  DeleteRegKey HKCU "${UNINSTALL_KEY}"
SectionEnd

; The chosen COM port and the communication log are the user's: kept unless asked, so that a
; new installation starts where the old one stopped.
Section /o "un.Port settings and communication log" UnSecUserData
  DeleteRegKey HKCU "${SETTINGS_KEY}"
  DeleteRegKey /ifempty HKCU "Software\Hallestad"
  Delete "$LOCALAPPDATA\${APP}\communication.log"
  Delete "$LOCALAPPDATA\${APP}\communication.log.1"
  RMDir "$LOCALAPPDATA\${APP}"
SectionEnd

!insertmacro MUI_UNFUNCTION_DESCRIPTION_BEGIN
  !insertmacro MUI_DESCRIPTION_TEXT ${UnSecProgram} \
    "The program, its Start menu entry and the .qxc file type."
  !insertmacro MUI_DESCRIPTION_TEXT ${UnSecUserData} \
    "The COM port last chosen and the log of the exchanges with devices."
!insertmacro MUI_UNFUNCTION_DESCRIPTION_END
