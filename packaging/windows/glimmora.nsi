; Glimmora's Windows installer: glimmora.exe in the install folder, that folder in the registry
; value Install_Dir, a Start-menu entry, and an uninstaller that takes all of it away again. Built
; by scripts/build-windows.sh:
;   makensis -DEXE=glimmora.exe -DOUTFILE=glimmora-setup.exe -DVERSION=x.y.z glimmora.nsi
; A 64-bit installer for a 64-bit program (Wine as Debian ships it runs 64-bit programs only).
;
; It installs for every user (Program Files, HKEY_LOCAL_MACHINE, the Start menu of all users) when
; run by an administrator, and for the one user who runs it otherwise (%LOCALAPPDATA%\Programs,
; HKEY_CURRENT_USER, that user's Start menu), so that a user without administrator rights can
; install it too. /AllUsers or /CurrentUser on the command line chooses; /S installs silently. The
; viewer keeps its settings in each user's %APPDATA%\Glimmora either way.
Target amd64-unicode
!ifndef EXE | OUTFILE | VERSION
  !error "define EXE, OUTFILE and VERSION"
!endif

!define KEY "Software\Glimmora"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Glimmora"

!define MULTIUSER_EXECUTIONLEVEL Highest
!define MULTIUSER_INSTALLMODE_COMMANDLINE
!define MULTIUSER_USE_PROGRAMFILES64
!define MULTIUSER_INSTALLMODE_INSTDIR "Glimmora"
!include MultiUser.nsh

Name "Glimmora"
OutFile "${OUTFILE}"
SetCompressor /SOLID lzma

Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

; The viewer is a 64-bit program: it reads the 64-bit registry view.
Function .onInit
  SetRegView 64
  !insertmacro MULTIUSER_INIT
FunctionEnd

Function un.onInit
  SetRegView 64
  !insertmacro MULTIUSER_UNINIT
FunctionEnd

; SHCTX is HKEY_LOCAL_MACHINE for every user, HKEY_CURRENT_USER for one; the uninstaller is told
; which, so that it takes away what this install wrote whoever runs it.
Section "Glimmora"
  SetOutPath "$INSTDIR"
  File "/oname=glimmora.exe" "${EXE}"
  WriteRegStr SHCTX "${KEY}" "Install_Dir" "$INSTDIR"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayName" "Glimmora"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe" /$MultiUser.InstallMode'
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoRepair" 1
  CreateDirectory "$SMPROGRAMS\Glimmora"
  CreateShortcut "$SMPROGRAMS\Glimmora\Glimmora.lnk" "$INSTDIR\glimmora.exe"
SectionEnd

; Each user's settings in %APPDATA%\Glimmora stay theirs; settings an earlier version kept in the
; install folder go with it.
Section "Uninstall"
  Delete "$SMPROGRAMS\Glimmora\Glimmora.lnk"
  RMDir "$SMPROGRAMS\Glimmora"
  Delete "$INSTDIR\glimmora.exe"
  Delete "$INSTDIR\Exif.dta"
  Delete "$INSTDIR\Glimmora.ini"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  DeleteRegKey SHCTX "${KEY}"
  DeleteRegKey SHCTX "${UNINSTALL_KEY}"
SectionEnd
