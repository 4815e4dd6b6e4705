; Glimmora's Windows installer: glimmora.exe in the install folder, that folder in the registry
; value the viewer reads its settings folder from, a Start-menu entry, and an uninstaller that
; takes all of it away again. Built by scripts/build-windows.sh:
;   makensis -DEXE=glimmora.exe -DOUTFILE=glimmora-setup.exe -DVERSION=x.y.z glimmora.nsi
; A 64-bit installer for a 64-bit program (Wine as Debian ships it runs 64-bit programs only).
Target amd64-unicode
!ifndef EXE | OUTFILE | VERSION
  !error "define EXE, OUTFILE and VERSION"
!endif

!define KEY "Software\Glimmora"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Glimmora"

Name "Glimmora"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\Glimmora"
RequestExecutionLevel admin
SetCompressor /SOLID lzma

Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

; The viewer is a 64-bit program: it reads the 64-bit registry view.
Function .onInit
  SetRegView 64
FunctionEnd

Function un.onInit
  SetRegView 64
FunctionEnd

Section "Glimmora"
  SetOutPath "$INSTDIR"
  File "/oname=glimmora.exe" "${EXE}"
  WriteRegStr HKLM "${KEY}" "Install_Dir" "$INSTDIR"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "Glimmora"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
  SetShellVarContext all
  CreateDirectory "$SMPROGRAMS\Glimmora"
  CreateShortcut "$SMPROGRAMS\Glimmora\Glimmora.lnk" "$INSTDIR\glimmora.exe"
SectionEnd

Section "Uninstall"
  SetShellVarContext all
  Delete "$SMPROGRAMS\Glimmora\Glimmora.lnk"
  RMDir "$SMPROGRAMS\Glimmora"
  Delete "$INSTDIR\glimmora.exe"
  Delete "$INSTDIR\Exif.dta"
  Delete "$INSTDIR\Glimmora.ini"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  DeleteRegKey HKLM "${KEY}"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
