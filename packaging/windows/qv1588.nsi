; The Windows installer of qv-1588 (cmake/PackagingWindows.cmake runs makensis on it with
; VERSION, STAGE, the folder of the files, and OUTFILE). It puts corbel.exe, qv1588.dll and
; the licence into Program Files\qv-1588, adds that folder to the machine's Path and makes
; an uninstaller that takes away every file and registry value the installer made. /S
; installs and uninstalls without a window, for deployment tools.
Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel admin

!include LogicLib.nsh
!include StrFunc.nsh
!include WinMessages.nsh
${StrLoc}
${UnStrLoc}

!define PRODUCT "qv-1588"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${PRODUCT}"
!define ENVIRONMENT_KEY "SYSTEM\CurrentControlSet\Control\Session Manager\Environment"

Name "${PRODUCT} ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\${PRODUCT}"
LicenseData "${STAGE}\LICENSE.txt"
ShowInstDetails show
ShowUninstDetails show
VIProductVersion "${VERSION}.0"
VIAddVersionKey "ProductName" "${PRODUCT}"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "FileDescription" "${PRODUCT} installer"
VIAddVersionKey "LegalCopyright" "Apache License 2.0"

Page license
Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

; Tells running programs (Explorer, new consoles) that the Path changed.
!macro announceEnvironment
  SendMessage ${HWND_BROADCAST} ${WM_SETTINGCHANGE} 0 "STR:Environment" /TIMEOUT=5000
!macroend

; The machine's Path, unexpanded, into $0; the error flag when it cannot be read whole.
; NSIS strings hold NSIS_MAX_STRLEN characters: a longer Path is left alone rather than
; written back cut.
!macro readPath
  ClearErrors
  ReadRegStr $0 HKLM "${ENVIRONMENT_KEY}" "Path"
  StrLen $1 "$0;$INSTDIR"
  ${If} $1 >= ${NSIS_MAX_STRLEN}
    SetErrors
  ${EndIf}
!macroend

; Appends $INSTDIR as an entry of its own, unless the Path holds it already; sets $2 to 1
; when it did, for the uninstaller.
Function addToPath
  StrCpy $2 0
  !insertmacro readPath
  ${If} ${Errors}
    DetailPrint "The Path was not changed: it cannot be read whole; add $INSTDIR by hand"
    Return
  ${EndIf}
  ${StrLoc} $1 ";$0;" ";$INSTDIR;" ">"
  ${If} $1 != ""
    Return
  ${EndIf}
  ${If} $0 == ""
    StrCpy $0 "$INSTDIR"
  ${Else}
    StrCpy $0 "$0;$INSTDIR"
  ${EndIf}
  WriteRegExpandStr HKLM "${ENVIRONMENT_KEY}" "Path" "$0"
  StrCpy $2 1
  !insertmacro announceEnvironment
FunctionEnd

; Takes out the entry ";$INSTDIR" that addToPath appended, wherever it now is, and nothing
; else: the Path is looked at as ";Path;" so that every entry has a separator on each side.
Function un.removeFromPath
  !insertmacro readPath
  ${If} ${Errors}
    DetailPrint "The Path was not changed: it cannot be read whole; take $INSTDIR out by hand"
    Return
  ${EndIf}
  StrCpy $0 ";$0;"
  ${UnStrLoc} $1 "$0" ";$INSTDIR;" ">"
  ${If} $1 == ""
    Return
  ${EndIf}
  StrLen $2 ";$INSTDIR"
  IntOp $2 $2 + $1
  StrCpy $3 $0 $1
  StrCpy $4 $0 "" $2
  StrCpy $0 "$3$4"
  StrCpy $0 $0 -1 1
  WriteRegExpandStr HKLM "${ENVIRONMENT_KEY}" "Path" "$0"
  !insertmacro announceEnvironment
FunctionEnd

Section "corbel and the expert library"
  SetOutPath "$INSTDIR"
  File "${STAGE}\corbel.exe"
  File "${STAGE}\qv1588.dll"
  File "${STAGE}\LICENSE.txt"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${PRODUCT}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
  Call addToPath
  ; Kept in the key that the uninstaller deletes: it takes out only an entry of its own.
  ${If} $2 == 1
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "PathEntryAdded" 1
  ${EndIf}
SectionEnd

Section "Uninstall"
  ReadRegDWORD $5 HKLM "${UNINSTALL_KEY}" "PathEntryAdded"
  ${If} $5 == 1
    Call un.removeFromPath
  ${EndIf}
  Delete "$INSTDIR\corbel.exe"
  Delete "$INSTDIR\qv1588.dll"
  Delete "$INSTDIR\LICENSE.txt"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
