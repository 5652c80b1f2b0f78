@echo off
rem Lists the backups of TEAMS.DB, newest first, and how each differs from it.
rem Keep this file beside lineimport.exe in the game's data folder.
cd /d "%~dp0"
lineimport.exe --backups
echo.
pause
