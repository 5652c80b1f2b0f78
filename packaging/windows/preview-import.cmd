@echo off
rem Shows what lineimport would change in TEAMS.DB, and changes nothing.
rem Keep this file beside lineimport.exe in the game's data folder.
cd /d "%~dp0"
lineimport.exe -n
echo.
pause
