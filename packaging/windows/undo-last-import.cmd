@echo off
rem Puts back the TEAMS.DB that the last import (or undo) replaced, after
rem showing what that would change (the other bytes of TEAMS.DB, played
rem games among them, where they differ) and asking. Keep this file beside
rem lineimport.exe in the game's data folder.
cd /d "%~dp0"
lineimport.exe --undo -n
if errorlevel 1 goto done
echo.
set answer=
set /p answer=Type Y and press Enter to put it back, or just Enter to stop: 
if /i not "%answer%"=="Y" goto stopped
lineimport.exe --undo
goto done
:stopped
echo Nothing was changed.
:done
echo.
pause
