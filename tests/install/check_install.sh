#!/usr/bin/env bash
# Checks one side of an installed MOKUJI: `tree` installs the build into $MOKUJI_ROOT/usr and
# checks the files; `desktop`, `appstream`, `mime` and `help` check that tree with the desktop's
# own tools or a virtual display, and exit 77 (skipped) when the tool is missing; `package`
# builds the Debian package and checks it, with lintian where it is installed. Settings come
# from tests/install.
set -euo pipefail
what=$1
prefix=$MOKUJI_ROOT/usr
bin=$prefix/$MOKUJI_BINDIR
share=$prefix/$MOKUJI_DATADIR
man1=$prefix/$MOKUJI_MANDIR/man1
doc=$prefix/$MOKUJI_DOCDIR
desktop=$share/applications/mokuji.desktop
metainfo=$share/metainfo/$MOKUJI_APPSTREAM_ID.metainfo.xml
failures=0

fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
skip() { echo "SKIP: $*"; exit 77; }
have() { command -v "$1" >/dev/null 2>&1; }
file_there() { [ -f "$1" ] || fail "missing $1"; }
has_line() { grep -qxF -- "$2" "$1" 2>/dev/null || fail "$1 lacks the line: $2"; }

# Width and height from a PNG's IHDR chunk.
png_size() { od -An -tu1 -j16 -N8 "$1" | awk '{ print $1*16777216+$2*65536+$3*256+$4 "x" $5*16777216+$6*65536+$7*256+$8 }'; }

check_tree() {
  rm -rf "$MOKUJI_ROOT"
  env -u DESTDIR cmake --install "$MOKUJI_BUILD" --prefix "$prefix" >"$MOKUJI_ROOT.log" 2>&1 \
    || { cat "$MOKUJI_ROOT.log"; fail "cmake --install failed"; return; }

  [ -x "$bin/mokuji" ] || fail "no executable $bin/mokuji"
  # Only programs in bin/; the help file is data, found from the program's folder.
  for f in "$bin"/*; do
    [ -x "$f" ] && [ -f "$f" ] || fail "not a program in $bin: $f"
  done
  cmp -s "$MOKUJI_SOURCE/data/mokuji.hlp" "$share/mokuji/mokuji.hlp" \
    || fail "mokuji.hlp is not in $share/mokuji"

  # The licence, machine-readable, and the changelog, compressed.
  cmp -s "$MOKUJI_SOURCE/data/copyright" "$doc/copyright" || fail "no copyright file in $doc"
  if gzip -t "$doc/changelog.gz" 2>/dev/null; then
    first=$(gzip -dc "$doc/changelog.gz" | head -n1)
    [ "${first%%;*}" = "mokuji ($MOKUJI_VERSION) unstable" ] \
      || fail "the changelog's latest entry is not $MOKUJI_VERSION: $first"
  else
    fail "missing or broken $doc/changelog.gz"
  fi

  file_there "$desktop"
  has_line "$desktop" "Exec=mokuji %f"
  has_line "$desktop" "Icon=mokuji"
  has_line "$desktop" "MimeType=text/x-vbp;"

  file_there "$share/mime/packages/mokuji.xml"
  for type in text/x-vbp text/x-vbg text/x-vb-form text/x-vb-module text/x-vb-class; do
    grep -q "<mime-type type=\"$type\">" "$share/mime/packages/mokuji.xml" || fail "no MIME type $type"
  done

  file_there "$share/icons/hicolor/scalable/apps/mokuji.svg"
  for size in 16 22 24 32 48 64 128 256; do
    png=$share/icons/hicolor/${size}x${size}/apps/mokuji.png
    if [ -f "$png" ]; then
      [ "$(png_size "$png")" = "${size}x${size}" ] || fail "$png is $(png_size "$png"), not ${size}x${size}"
    else
      fail "missing $png"
    fi
  done

  file_there "$metainfo"
  grep -q "<release version=\"$MOKUJI_VERSION\"" "$metainfo" || fail "metainfo has no release $MOKUJI_VERSION"
  grep -q '<launchable type="desktop-id">mokuji.desktop</launchable>' "$metainfo" \
    || fail "metainfo does not launch mokuji.desktop"

  pages=(mokuji)
  if [ "$MOKUJI_WITH_INDEX" = 1 ]; then
    [ -x "$bin/mokuji-index" ] || fail "no executable $bin/mokuji-index"
  fi
  [ -f "$MOKUJI_SOURCE/doc/mokuji-index.1" ] && pages+=(mokuji-index)
  if [ -f "$MOKUJI_SOURCE/doc/mokuji-lsp.1" ]; then
    [ -x "$bin/mokuji-lsp" ] || fail "no executable $bin/mokuji-lsp"
    pages+=(mokuji-lsp)
  fi
  for page in "${pages[@]}"; do
    gz=$man1/$page.1.gz
    if gzip -t "$gz" 2>/dev/null; then
      gzip -dc "$gz" | grep -q '^\.TH ' || fail "$gz is no man page"
    else
      fail "missing or broken $gz"
    fi
  done
  # A page installed uncompressed as well would show up twice in man.
  stray=$(find "$man1" -name '*.1' 2>/dev/null)
  [ -z "$stray" ] || fail "uncompressed man pages: $stray"
}

check_desktop() {
  have desktop-file-validate || skip "desktop-file-validate not installed (desktop-file-utils)"
  out=$(desktop-file-validate "$desktop" 2>&1) || fail "desktop-file-validate failed"
  [ -z "$out" ] || fail "desktop-file-validate: $out"
}

check_appstream() {
  have appstreamcli || skip "appstreamcli not installed (appstream)"
  appstreamcli validate --no-net "$metainfo" || fail "appstreamcli validate failed"
  # The tree check also finds the desktop entry and the icon the metainfo relies on.
  appstreamcli validate-tree --no-net "$MOKUJI_ROOT" || fail "appstreamcli validate-tree failed"
}

check_mime() {
  have update-mime-database || skip "update-mime-database not installed (shared-mime-info)"
  have gio || have xdg-mime || skip "neither gio nor xdg-mime installed"
  files=$(mktemp -d)
  trap 'rm -rf "$files"' EXIT
  mkdir "$files/home"
  # Only the installed tree and the system's own types; nothing from the user's home.
  export XDG_DATA_HOME=$files/home XDG_DATA_DIRS=$share:/usr/share GIO_USE_VFS=local
  update-mime-database "$share/mime" || { fail "update-mime-database failed"; return; }

  sample=$MOKUJI_SOURCE/examples/sample
  cp "$sample/Sample.vbp" "$sample/frmMain.frm" "$sample/modCommon.bas" "$sample/clsItem.cls" "$files/"
  cp "$sample/Sample.vbp" "$files/UPPER.VBP"
  cp "$sample/clsItem.cls" "$files/CLSITEM.CLS"
  printf '%s\r\n' 'VBGROUP 5.0' 'StartupProject=Sample.vbp' > "$files/Group1.vbg"
  cp "$files/Group1.vbg" "$files/GROUP2.VBG"
  printf '%s\n' '\NeedsTeXFormat{LaTeX2e}' '\ProvidesClass{letterhead}' > "$files/letterhead.cls"
  # Each file and the type every reader must give it. A VB class is one by its first line;
  # a LaTeX class stays LaTeX, though both end in .cls.
  cases=(Sample.vbp text/x-vbp UPPER.VBP text/x-vbp Group1.vbg text/x-vbg GROUP2.VBG text/x-vbg
    frmMain.frm text/x-vb-form modCommon.bas text/x-vb-module clsItem.cls text/x-vb-class
    CLSITEM.CLS text/x-vb-class letterhead.cls text/x-tex)
  # expect READER COMMAND...: the command, given a file, prints its type.
  expect() {
    reader=$1
    shift
    for ((i = 0; i < ${#cases[@]}; i += 2)); do
      got=$("$@" "$files/${cases[i]}" 2>/dev/null) || got="(failed)"
      [ "$got" = "${cases[i + 1]}" ] || fail "$reader: ${cases[i]} is '$got', not ${cases[i + 1]}"
    done
  }

  if have gio; then
    gio_type() { gio info -a standard::content-type "$1" | sed -n 's/^ *standard::content-type: //p'; }
    expect gio gio_type
  else
    echo "NOTE: gio not installed (libglib2.0-bin); content checks not run"
  fi

  if have xdg-mime && have mimetype; then
    # Without a desktop session xdg-mime asks File::MimeInfo's mimetype, which tries globs
    # before most magic rules.
    expect "xdg-mime without a desktop" env -u XDG_CURRENT_DESKTOP -u DESKTOP_SESSION \
      -u KDE_FULL_SESSION -u GNOME_DESKTOP_SESSION_ID -u MATE_DESKTOP_SESSION_ID -u DISPLAY \
      -u DBUS_SESSION_BUS_ADDRESS xdg-mime query filetype
  else
    echo "NOTE: xdg-mime with mimetype (libfile-mimeinfo-perl) not installed; xdg-mime check not run"
  fi
  if have xdg-mime && have gio; then
    # In a GNOME or Xfce session it asks gio.
    for desktop_name in GNOME XFCE; do
      expect "xdg-mime under $desktop_name" env XDG_CURRENT_DESKTOP=$desktop_name xdg-mime query filetype
    done
  fi
}

check_help() {
  for tool in Xvfb xwininfo xprop import xdotool; do
    have "$tool" || skip "$tool not installed"
  done
  files=$(mktemp -d)
  trap 'rm -rf "$files"' EXIT
  # The sample settings, so no first-start message comes first.
  mkdir -p "$files/config/mokuji"
  cp "$MOKUJI_SOURCE/examples/mokuji.ini" "$files/config/mokuji/"
  if [ -n "${ASAN_OPTIONS:-}" ]; then
    export ASAN_OPTIONS="$ASAN_OPTIONS:strict_string_checks=0"
  fi
  # ﾍﾙﾌﾟ → MOKUJIﾍﾙﾌﾟ in the installed program opens the help viewer on the installed
  # help file; were it not found, a message box would come instead.
  (cd "$files" && XDG_CONFIG_HOME=$files/config MOKUJI_SHOT_TIMEOUT=30 \
    MOKUJI_SHOT_KEYS="alt+h c" MOKUJI_SHOT_TITLE="MOKUJIﾍﾙﾌﾟ" \
    bash "$MOKUJI_SOURCE/scripts/run-headless.sh" "$files/help.png" "$bin/mokuji") \
    || fail "the installed mokuji shows no help viewer"
}

check_package() {
  have dpkg-deb || skip "dpkg-deb not installed"
  have dpkg-shlibdeps || skip "dpkg-shlibdeps not installed (dpkg-dev)"
  out=$MOKUJI_ROOT.package
  rm -rf "$out"
  cpack --config "$MOKUJI_BUILD/CPackConfig.cmake" -B "$out" >"$out.log" 2>&1 \
    || { cat "$out.log"; fail "cpack failed"; return; }
  debs=("$out"/mokuji_*.deb)
  [ -f "${debs[0]}" ] || { fail "no package in $out"; return; }
  deb=${debs[0]}
  listing=$(dpkg-deb -c "$deb" | awk '{ print $6 }')
  echo "$listing" | grep -qx './usr/share/mokuji/mokuji.hlp' || fail "the package has no /usr/share/mokuji/mokuji.hlp"
  echo "$listing" | grep -qx './usr/share/doc/mokuji/copyright' || fail "the package has no copyright file"
  echo "$listing" | grep -qx './usr/share/doc/mokuji/changelog.gz' || fail "the package has no changelog.gz"
  in_bin=$(echo "$listing" | sed -n 's|^\./usr/bin/\(..*\)$|\1|p' | sort | tr '\n' ' ')
  want="mokuji "
  [ "$MOKUJI_WITH_INDEX" = 1 ] && want="mokuji mokuji-index "
  [ -f "$MOKUJI_SOURCE/doc/mokuji-lsp.1" ] && want="${want}mokuji-lsp "
  [ "$in_bin" = "$want" ] || fail "/usr/bin holds '$in_bin', not '$want'"
  # The copyright file carries the LICENSE's own terms.
  awk '/^License: Expat$/ { start = NR } { line[NR] = $0 } END { for (i = start + 1; i <= NR; i++) print line[i] }' \
      "$MOKUJI_SOURCE/data/copyright" | sed 's/^ //; s/^\.$//' \
    | diff - <(sed -n '/^Permission/,$p' "$MOKUJI_SOURCE/LICENSE") \
    || fail "data/copyright's licence text differs from LICENSE"

  if ! have lintian; then
    echo "NOTE: lintian not installed; the package was not checked by it"
  else
    # Errors and warnings fail; pedantic and informational notes are shown only.
    report=$(lintian --pedantic -I "$deb" 2>&1 | grep -v 'running with root privileges' || true)
    [ -z "$report" ] || echo "$report"
    if echo "$report" | grep -q '^[EW]: '; then
      fail "lintian reports errors or warnings"
    fi
  fi
}

"check_$what"
if [ "$failures" -gt 0 ]; then
  echo "$failures check(s) failed"
  exit 1
fi
echo "install $what: all checks passed"
