#!/usr/bin/env bash
# Runs every command of README.md's code blocks that builds, installs or
# packages (the lines that start with "cmake" or "cpack"), in the order the
# README gives them, on a fresh copy of the sources, and checks what the
# install and the package hold. A command that .ci/run runs itself, word for
# word, is left to it. So the README's commands cannot stop working unseen.
set -euo pipefail
source_dir=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/src"
(cd "$source_dir" && git ls-files -z | tar --null -T - -cf -) | tar -xf - -C "$work/src"

# The commands, one a line: code-block lines that start with cmake or cpack,
# less a trailing comment; DIR stands for the folder to install into.
commands=$(awk '/^ *```/ { inside = !inside; next }
                inside { sub(/^ +/, ""); if ($0 ~ /^(cmake|cpack) /) { sub(/ +#.*$/, ""); print } }' "$source_dir/README.md")
[ -n "$commands" ] || { echo "readme-commands: no command found in README.md" >&2; exit 1; }

ran=0
while IFS= read -r command; do
  if grep -Fxq "$command" "$source_dir/.ci/run"; then
    echo "readme-commands: run by .ci/run: $command"
    continue
  fi
  echo "readme-commands: running: $command"
  (cd "$work/src" && DIR="$work/installed" && eval "${command//DIR/\"$work/installed\"}")
  ran=$((ran + 1))
done <<< "$commands"

# What the install and the Linux package hold: the three programs, sampleleague and the operators' README.
expected=$'README.txt\ngamesheet\nlineexport\nlineimport\nsampleleague'
installed=$(cd "$work/installed" && find . -type f | sed 's|^\./||' | sort)
[ "$installed" = "$expected" ] || { echo "readme-commands: the install holds: $installed" >&2; exit 1; }
package=$(ls "$work/src/build/release/"leaguetools-*-linux-x64.tar.gz)
packaged=$(tar -tzf "$package" | grep -v '/$' | sed 's|^[^/]*/||' | sort)
[ "$packaged" = "$expected" ] || { echo "readme-commands: the package holds: $packaged" >&2; exit 1; }
"$work/installed/gamesheet" --version
echo "readme-commands: $ran commands of README.md ran on a fresh copy; the install and the package hold what they should"
