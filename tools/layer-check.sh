#!/usr/bin/env bash
# The layers show in the includes. Each place in src/ names what it may include, so a new file
# is held to its folder's rule from its first line and a new folder to none until it has one.
# An include is taken where the compiler finds it: beside the including file first, then in
# src/; angle brackets count too. Prints each include that reaches the wrong way; exits 1 then.
# Usage: tools/layer-check.sh [SRC]   (SRC: the source folder, src/ beside this script's folder)
set -euo pipefail

SRC=$(cd "${1:-$(dirname "$0")/../src}" && pwd -P)

# The link's windows: the main window and the night-start window. Every other file of link/ is
# the link's core, which knows no window above it.
link_fenster() { [[ $1 == link/uKelvor* || $1 == link/uXQXNachtstarts* ]]; }

# May the file `von` include `nach`? Both relative to src/.
darf() {
  local von=$1 nach=$2
  case "$von" in
    # The program's entry and the wiring of its windows sit above everything.
    */*) ;;
    *) return 0 ;;
  esac
  case "$von" in
    # The timed box translates itself; nothing else of the frame reaches the translation.
    app/uShowbox.cpp) [[ $nach == app/* || $nach == translate/translate.h ]] ;;
    app/*) [[ $nach == app/* ]] ;;
    translate/*) [[ $nach == app/* || $nach == translate/* ]] ;;
    link/uKelvor*) [[ $nach == app/* || $nach == translate/* || $nach == link/* || $nach == programs/* ]] ;;
    # Like the editor, the night-start window reaches the main window and the link through
    # link/LinkZugang.h alone.
    link/uXQXNachtstarts*)
      [[ $nach == app/* || $nach == translate/* ]] \
        || [[ $nach == link/* && $nach != link/uKelvor* && $nach != link/uXqxOfen* ]] ;;
    link/*) [[ $nach == app/* ]] || { [[ $nach == link/* ]] && ! link_fenster "$nach"; } ;;
    programs/*)
      [[ $nach == app/* || $nach == translate/* || $nach == programs/* || $nach == printing/* ]] \
        || [[ $nach == link/uXQXKonstanten.h || $nach == link/LinkZugang.h ]] ;;
    printing/*) [[ $nach == app/* || $nach == printing/* || $nach == link/uXQXKonstanten.h ]] ;;
    # A folder without a rule includes nothing of ours.
    *) return 1 ;;
  esac
}

# Where an include of `name` in the file `von` lands, relative to src/, into `nach`; empty when
# it is not ours.
ziel() {
  local von=$1 name=$2 pfad
  nach=
  for pfad in "$SRC/${von%/*}/$name" "$SRC/$name"; do
    if [ -f "$pfad" ]; then
      [[ $pfad == */../* || $pfad == */./* ]] && pfad=$(realpath -m "$pfad")
      [[ $pfad == "$SRC"/* ]] && nach=${pfad#"$SRC"/}
      return 0
    fi
  done
}

muster='^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]([^">]*)[">]'
bad=0
while IFS= read -r treffer; do
  datei=${treffer%%:*}
  rest=${treffer#*:}
  zeile=${rest%%:*}
  [[ ${rest#*:} =~ $muster ]] || continue
  von=${datei#"$SRC"/}
  ziel "$von" "${BASH_REMATCH[1]}"
  if [ -n "$nach" ] && ! darf "$von" "$nach"; then
    echo "src/$von:$zeile: $nach"
    bad=1
  fi
# Angle brackets around a bare name (<QWidget>, <array>) never name one of ours.
done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*("|<[^>]*[/.])' "$SRC" --include='*.cpp' --include='*.h' || true)

if [ "$bad" = 1 ]; then
  echo "layer-check: an include above reaches the wrong way across the layers" >&2
  exit 1
fi
