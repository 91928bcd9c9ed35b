; The Windows installer of Brevant: for the current user, without
; administrator rights, into %LOCALAPPDATA%\Programs\Brevant, with a Start-menu
; shortcut, an optional start at sign-in and an entry in Apps & features.
;
;   makensis -DVERSION=1.0.23 -DSTAGE=<folder> -DOUTFILE=<setup.exe> [-DICON=<.ico>] brevant.nsi
;
; STAGE holds brevant.exe, BrevantHelp.chm, LICENSE.txt and README.txt.
;
; Command line of the installer: /S installs silently; /AUTOSTART=1 chooses
; "Start Brevant when I sign in" (off unless given), /AUTOSTART=0 leaves it
; out; /D=<folder>, last, installs elsewhere. A silent install while Brevant
; runs changes nothing and ends with exit code 2. The uninstaller takes /S; a
; silent uninstall while Brevant or its help window runs changes nothing and
; ends with exit code 2 (seen by a caller that waits: uninstall.exe /S _?=<folder>).

Unicode true
Target amd64-unicode

!ifndef VERSION | STAGE | OUTFILE
  !error "Give -DVERSION, -DSTAGE and -DOUTFILE"
!endif

!include "MUI2.nsh"
!include "FileFunc.nsh"
!include "LogicLib.nsh"
!include "Sections.nsh"

!define PRODUCT "Brevant"
!define PUBLISHER "The Brevant developers"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Brevant"
!define RUN_KEY "Software\Microsoft\Windows\CurrentVersion\Run"
; The class of the hidden window every running Brevant keeps.
!define HOST_CLASS "BrevantHost"
!define RUNNING_TEXT "Brevant is running. Exit it (right-click its list, then Exit) and press Retry."
!define HELP_OPEN_TEXT "Brevant's help window is open, and Windows does not let a file in use be removed. Close the help window and press Retry; Cancel leaves Brevant installed as it is."

Name "${PRODUCT}"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\Brevant"
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
RequestExecutionLevel user
SetCompressor /SOLID lzma
BrandingText "${PRODUCT} ${VERSION}"
ShowInstDetails hide
ShowUninstDetails hide

VIProductVersion "${VERSION}.0"
VIFileVersion "${VERSION}.0"
VIAddVersionKey /LANG=1033 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=1033 "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=1033 "FileDescription" "Brevant ${VERSION} setup"
VIAddVersionKey /LANG=1033 "FileVersion" "${VERSION}.0"
VIAddVersionKey /LANG=1033 "ProductVersion" "${VERSION}.0"
VIAddVersionKey /LANG=1033 "LegalCopyright" "Copyright (c) ${PUBLISHER}. MIT licence."

!ifdef ICON
  !define MUI_ICON "${ICON}"
  !define MUI_UNICON "${ICON}"
!endif
!define MUI_ABORTWARNING
!define MUI_COMPONENTSPAGE_NODESC
!define MUI_FINISHPAGE_RUN "$INSTDIR\brevant.exe"
!define MUI_FINISHPAGE_RUN_TEXT "Start Brevant now"

!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_LICENSE "${STAGE}\LICENSE.txt"
!insertmacro MUI_PAGE_COMPONENTS
!define MUI_PAGE_CUSTOMFUNCTION_LEAVE AskToExitBrevant
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH

!define MUI_PAGE_CUSTOMFUNCTION_LEAVE un.AskToExitBrevant
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES

!insertmacro MUI_LANGUAGE "English"

; Files in use cannot be replaced: while Brevant runs, a silent run ends with
; exit code 2 and changes nothing; otherwise the user is asked to exit it
; (Retry), or stays where they were (Cancel).
!macro ASK_TO_EXIT_BREVANT un
Function ${un}AskToExitBrevant
  ${Do}
    FindWindow $0 "${HOST_CLASS}"
    ${If} $0 = 0
      Return
    ${EndIf}
    ${If} ${Silent}
      SetErrorLevel 2
      Quit
    ${EndIf}
    MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "${RUNNING_TEXT}" IDRETRY +2
    Abort
  ${Loop}
FunctionEnd
!macroend
!insertmacro ASK_TO_EXIT_BREVANT ""
!insertmacro ASK_TO_EXIT_BREVANT "un."

Section "Brevant" SecProgram
  SectionIn RO
  ; Brevant may have been started since the directory page.
  Call AskToExitBrevant
  SetOutPath "$INSTDIR"
  File "${STAGE}\brevant.exe"
  File "${STAGE}\BrevantHelp.chm"
  File "${STAGE}\LICENSE.txt"
  File "${STAGE}\README.txt"
  WriteUninstaller "$INSTDIR\uninstall.exe"

  CreateShortcut "$SMPROGRAMS\Brevant.lnk" "$INSTDIR\brevant.exe" "" "$INSTDIR\brevant.exe" 0 \
    SW_SHOWNORMAL "" "Bookmark launchbar"

  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\brevant.exe,0"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" $0

  ; An install without the choice below takes back this copy's autostart.
  Call RemoveOwnAutostart
SectionEnd

Section /o "Start Brevant when I sign in" SecAutostart
  WriteRegStr HKCU "${RUN_KEY}" "Brevant" '"$INSTDIR\brevant.exe"'
SectionEnd

; The Run entry goes only when it starts this copy: a user's own entry for
; another brevant.exe stays.
!macro REMOVE_OWN_AUTOSTART un
Function ${un}RemoveOwnAutostart
  ReadRegStr $0 HKCU "${RUN_KEY}" "Brevant"
  ${If} $0 == '"$INSTDIR\brevant.exe"'
  ${OrIf} $0 == "$INSTDIR\brevant.exe"
    DeleteRegValue HKCU "${RUN_KEY}" "Brevant"
  ${EndIf}
FunctionEnd
!macroend
!insertmacro REMOVE_OWN_AUTOSTART ""
!insertmacro REMOVE_OWN_AUTOSTART "un."

Function .onInit
  SetShellVarContext current
  ${GetParameters} $R0
  ClearErrors
  ${GetOptions} $R0 "/AUTOSTART=" $R1
  ${IfNot} ${Errors}
    ${If} $R1 == "1"
      !insertmacro SelectSection ${SecAutostart}
    ${Else}
      !insertmacro UnselectSection ${SecAutostart}
    ${EndIf}
  ${EndIf}
  ${If} ${Silent}
    Call AskToExitBrevant
  ${EndIf}
FunctionEnd

Function un.onInit
  SetShellVarContext current
  ${If} ${Silent}
    Call un.AskToExitBrevant
  ${EndIf}
FunctionEnd

; The help window (hh.exe) keeps BrevantHelp.chm open, and a file in use cannot be
; removed (nor, without administrator rights, be removed at the next restart). So the
; help file goes first: while it cannot, nothing else is touched. The user is asked to
; close the help window (Retry) or keeps Brevant as it is (Cancel, and the uninstall
; says it was not completed); a silent uninstall ends with exit code 2.
Function un.RemoveHelpFile
  ${Do}
    Delete "$INSTDIR\BrevantHelp.chm"
    ${IfNot} ${FileExists} "$INSTDIR\BrevantHelp.chm"
      Return
    ${EndIf}
    ${If} ${Silent}
      SetErrorLevel 2
      Quit
    ${EndIf}
    ${If} ${Cmd} `MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "${HELP_OPEN_TEXT}" IDCANCEL`
      DetailPrint "BrevantHelp.chm is in use by the help window: nothing was removed."
      Abort "Brevant was not uninstalled: its help window is open."
    ${EndIf}
  ${Loop}
FunctionEnd

; Everything the installer put in place goes; the user's list
; (%APPDATA%\Brevant\Brevant.conf) is not the installer's and stays.
Section "Uninstall"
  Call un.AskToExitBrevant
  Call un.RemoveHelpFile
  Delete "$INSTDIR\brevant.exe"
  Delete "$INSTDIR\LICENSE.txt"
  Delete "$INSTDIR\README.txt"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  Delete "$SMPROGRAMS\Brevant.lnk"
  Call un.RemoveOwnAutostart
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
SectionEnd
