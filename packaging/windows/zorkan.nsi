; The Windows installer of Zorkan, made by scripts/windows.sh with Debian's NSIS:
;   makensis -DVERSION=0.1 -DSTAGE=<folder of the portable copy> -DICON=<zorkan.ico>
;            -DOUTFILE=<installer.exe> -DFILES=<install list> -DUNFILES=<removal list> zorkan.nsi
; Per user: no administrator rights, the program goes to %LOCALAPPDATA%\Programs\Zorkan, the
; Start-menu entry to the user's own menu, the uninstaller's entry to the user's "Apps" list.
; The uninstaller removes exactly the files the installer put there (the lists are written from
; the staged copy) and leaves the settings in %APPDATA%\Zorkan unless the user asks otherwise.
Unicode true
Target amd64-unicode ; a 64-bit installer for a 64-bit program
SetCompressor /SOLID lzma
RequestExecutionLevel user

!include "MUI2.nsh"

!define APP "Zorkan"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Zorkan"

Name "Зоркан ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\Zorkan"
InstallDirRegKey HKCU "Software\Zorkan" "InstallDir"
ShowInstDetails show
ShowUninstDetails show

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_FINISHPAGE_RUN "$INSTDIR\zorkan.exe"
!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_LICENSE "${STAGE}\COPYING.txt"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "Russian"

VIProductVersion "${VERSION}.0.0"
VIAddVersionKey /LANG=${LANG_RUSSIAN} "ProductName" "Зоркан"
VIAddVersionKey /LANG=${LANG_RUSSIAN} "FileDescription" "Установка Зоркана"
VIAddVersionKey /LANG=${LANG_RUSSIAN} "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_RUSSIAN} "LegalCopyright" "GPL-3.0-or-later"

Section "Зоркан"
  SetShellVarContext current
  !include "${FILES}"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  CreateShortcut "$SMPROGRAMS\Зоркан.lnk" "$INSTDIR\zorkan.exe" "" "$INSTDIR\zorkan.exe" 0
  WriteRegStr HKCU "Software\Zorkan" "InstallDir" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "Зоркан"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\zorkan.exe"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section "Uninstall"
  SetShellVarContext current
  !include "${UNFILES}"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  Delete "$SMPROGRAMS\Зоркан.lnk"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
  DeleteRegKey HKCU "Software\Zorkan"
  ; The settings (calc.conf) stay unless the user asks; a silent uninstall keeps them.
  MessageBox MB_YESNO|MB_ICONQUESTION|MB_DEFBUTTON2 \
    "Удалить и ваши настройки Зоркана (папка $APPDATA\Zorkan)?" /SD IDNO IDNO keep
  RMDir /r "$APPDATA\Zorkan"
  keep:
SectionEnd
