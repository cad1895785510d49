#!/usr/bin/env bash
# Runs the tessaly program as a user would and checks what it says and writes.
# usage: cli_test.sh TESSALY MODULE CASE
. "$(dirname "${BASH_SOURCE[0]}")/prelude.sh"

case $case in
info)
  out=$("$tessaly" info "$module" --rate 30000/1001 --sample-rate 44100)
  expect_line "$out" "display name:  Quorrel Counting Leader"
  expect_line "$out" "match name:    NRVN Quorrel"
  expect_line "$out" "category:      Importer"
  expect_line "$out" "file type:     LEAD"
  expect_line "$out" "pixel format:  bgrx"
  expect_line "$out" "duration:      11.011 s, 330 frames at 29.97 (30000/1001)"
  expect_line "$out" "audio:         mono, 32-bit float, 44.1 kHz, 11.000 s"
  # By default the programme after the leader starts at the hour.
  expect_line "$out" "timecode:      00:59:49:00, the first frame"
  expect_line "$out" "picture start: 00:59:51:29"
  expect_line "$out" "the 2:         00:59:58:00"
  expect_line "$out" "after it:      01:00:00:00, the first frame after the leader"
  # 119.88's 11 s are a frame short of 11 s of timecode: the leader starts a frame later.
  json=$("$tessaly" info "$module" --rate 119.88 --json)
  [[ $(jq -r '.timecode | .first, .pictureStart, .two, .afterLeader, .dropFrame' <<<"$json" | tr '\n' ' ') == \
     "00:59:49:001 00:59:51:117 00:59:58:000 01:00:00:000 false " ]] || fail "json: $json"
  out=$("$tessaly" info "$module" --rate 29.97 --timecode '00:59:49;00')
  expect_line "$out" "after it:      01:00:00;00, the first frame after the leader"
  json=$("$tessaly" info "$module" --rate 25 --json)
  [[ $(jq -r '.duration.frames, .rate.name, .audio.samples' <<<"$json" | tr '\n' ' ') == "275 25 528000 " ]] ||
    fail "json: $json"
  # The start-up timing lines are the host's log: shown with --verbose only.
  quiet=$("$tessaly" info "$module" 2>&1)
  grep -q StartupTime <<<"$quiet" && fail "log lines without --verbose"
  loud=$("$tessaly" info "$module" --verbose 2>&1)
  expect_line "$loud" "[StartupTime] Start Initializing Tallyreel"
  expect_line "$loud" "[StartupTime] Finish Initializing Tallyreel"
  if "$tessaly" info "$module" "$module" 2>"$work/err"; then fail "info accepted two modules"; fi
  [[ $(wc -l <"$work/err") -eq 1 ]] || fail "more than one line: $(cat "$work/err")"
  # A rate whose 11 seconds do not fit 32 bits (200.0000001 frames a second) is refused, not rendered wrapped.
  if "$tessaly" info "$module" --rate 2000000001/10000000 2>"$work/err"; then fail "a wrapped duration was accepted"; fi
  expect_line "$(cat "$work/err")" "do not fit 32 bits"
  ;;
plugins)
  cp "$module" "$work/Tallyreel.tsm"
  head -c 3000 "$module" >"$work/truncated.tsm"
  echo "not a module" >"$work/notes.txt"
  cp "$(dirname "$tessaly")/../platform/pixhold/libpixhold.so" "$work/libpixhold.so"
  out=$("$tessaly" plugins "$work")
  expect_line "$out" 'Tallyreel.tsm: importer "Quorrel Counting Leader" (NRVN Quorrel), file type LEAD'
  expect_line "$out" "1 importer in $work"
  grep -q skipped <<<"$out" && fail "ordinary files reported without --verbose: $out"
  out=$("$tessaly" plugins "$work" --verbose)
  for skipped in truncated.tsm notes.txt libpixhold.so; do
    line=$(grep "^$skipped: skipped: " <<<"$out") || fail "$skipped not reported"
    [[ $(wc -l <<<"$line") -eq 1 ]] || fail "$skipped reported twice"
  done
  # A file that is not an importer is refused with its reason, never run.
  if "$tessaly" info "$work/libpixhold.so" 2>"$work/err"; then fail "info accepted a library without registration"; fi
  [[ $(wc -l <"$work/err") -eq 1 ]] || fail "more than one line of error: $(cat "$work/err")"
  ;;
settings)
  printf '{"wipeColor": "#zz0000"}' >"$work/bad.json"
  if "$tessaly" frame --module "$module" --time 0 --out "$work/f.png" --settings "$work/bad.json" 2>"$work/err"; then
    fail "a malformed colour was accepted"
  fi
  expect_line "$(cat "$work/err")" "wipeColor"
  if "$tessaly" frame --module "$module" --time 0 --out "$work/f.png" --sparkle 2>"$work/err"; then
    fail "an unknown option was accepted"
  fi
  expect_line "$(cat "$work/err")" "unknown option --sparkle"
  if "$tessaly" frame --module "$module" --time 0 --out "$work/f.jpg" 2>"$work/err"; then fail "a .jpg frame was written"; fi
  [[ ! -e "$work/f.jpg" ]] || fail "f.jpg exists"
  # The dialog's command loads the toolkit and shows the dialog in it.
  QT_QPA_PLATFORM=offscreen LD_DEBUG=libs "$tessaly" settings --module "$module" --screenshot "$work/dialog.png" \
    >/dev/null 2>"$work/libs" || fail "settings: $(grep -v '^ *[0-9]*:' "$work/libs")"
  [[ $(head -c 4 "$work/dialog.png" | tail -c 3) == PNG ]] || fail "no picture of the dialog"
  grep -q 'calling init: .*libkellum_qt' "$work/libs" || fail "settings loaded no dialog toolkit"
  if "$tessaly" audio --module "$module" --out "$work/a.mp3" 2>"$work/err"; then fail "an .mp3 WAV was written"; fi
  # A time outside the clip is drawn, with a warning saying so.
  "$tessaly" frame --module "$module" --time 12 --size 64x36 --out "$work/late.png" 2>"$work/err" >/dev/null
  expect_line "$(cat "$work/err")" "outside the clip"
  [[ -s "$work/late.png" ]] || fail "no frame outside the clip"
  ;;
render)
  # The bytes of every frame are the same whatever the thread count.
  "$tessaly" render --module "$module" --size 192x108 --rate 25 --threads 1 --out "$work/one/" >/dev/null
  mkdir "$work/seven"
  "$tessaly" render --module "$module" --size 192x108 --rate 25 --threads 7 --out "$work/seven" >/dev/null
  [[ $(ls "$work/one" | grep -c '^frame_.*\.png$') -eq 275 ]] || fail "expected 275 frames at 25 fps"
  [[ -s "$work/one/leader.wav" ]] || fail "no leader.wav"
  diff -r "$work/one" "$work/seven" >/dev/null || fail "frames differ between 1 and 7 threads"
  # A thread the system will not start costs speed, not the render: under a
  # thread limit of one (for a user other than root, whom no limit binds) the
  # same file is written on the one thread there is, and the summary says so.
  # (Where that user cannot reach the build, the case cannot be made.) The
  # clip is large enough to have work for eight threads.
  nobody() { setpriv --reuid=65534 --regid=65534 --clear-groups "$@"; }
  if [[ $(id -u) -eq 0 ]] && nobody test -r "$module" -a -x "$tessaly" 2>/dev/null; then
    limited=$(mktemp -d) && chmod 777 "$limited"
    "$tessaly" render --module "$module" --size 320x180 --out "$work/free.mov" >/dev/null
    # A leak check at exit needs a thread of its own, which the limit refuses.
    ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0 nobody bash -c 'ulimit -u 1 && exec "$@"' - \
      "$tessaly" render --module "$module" --size 320x180 --threads 8 --out "$limited/one.mov" >"$work/out" 2>"$work/err" ||
      fail "under a thread limit: $(cat "$work/err")"
    [[ $(cat "$work/out") == *" on 1 thread" ]] || fail "under a thread limit: $(cat "$work/out")"
    cmp -s "$work/free.mov" "$limited/one.mov" || fail "a render on the one thread a limit allows differs"
    # check reads the file on the one thread there is.
    ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0 nobody bash -c 'ulimit -u 1 && exec "$@"' - \
      "$tessaly" check "$limited/one.mov" --module "$module" >"$work/out" 2>"$work/err" ||
      fail "check under a thread limit: $(cat "$work/err")"
    # What cannot go on without threads of its own says which limit stopped it, in one line.
    for words in "render --size 64x36 --out $limited/one.mp4" "bench --size 64x36"; do
      status=0
      # shellcheck disable=SC2086
      ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0 nobody bash -c 'ulimit -u 1 && exec "$@"' - \
        "$tessaly" $words --module "$module" >/dev/null 2>"$work/err" || status=$?
      [[ $status -ne 0 && $(wc -l <"$work/err") -eq 1 ]] || fail "$words under a thread limit: exit $status: $(cat "$work/err")"
      expect_line "$(cat "$work/err")" "no thread can start under the limit on processes and threads (ulimit -u)"
    done
    rm -rf "$limited"
  fi
  # A command that draws no window loads no toolkit, and one that makes no
  # master's bars no libavfilter; the loader names each library it starts.
  LD_DEBUG=libs "$tessaly" render --module "$module" --size 16x16 --out "$work/small.mov" >/dev/null 2>"$work/libs"
  grep -q 'calling init: .*libavcodec' "$work/libs" || fail "the loader named no libraries"
  if grep 'calling init: .*libQt6' "$work/libs"; then fail "render loaded Qt"; fi
  if grep 'calling init: .*libavfilter' "$work/libs"; then fail "render loaded libavfilter"; fi
  # The pixel aspect travels with each PNG.
  "$tessaly" frame --module "$module" --size ntsc --time 7.6 --out "$work/ntsc.png" >/dev/null
  grep -q pHYs "$work/ntsc.png" || fail "no pHYs in ntsc.png"
  ;;
refusals)
  # What the host cannot render is refused with one line and a non-zero exit, and leaves no file.
  refused() {
    if "$tessaly" render --module "$module" --size 64x36 "$@" 2>"$work/err" >/dev/null; then fail "accepted: $*"; fi
    [[ $(wc -l <"$work/err") -eq 1 ]] || fail "not one line for $*: $(cat "$work/err")"
  }
  cd "$work"
  refused --rate 2000000001/10000000 --out wrapped.mov
  expect_line "$(cat "$work/err")" "do not fit 32 bits"
  refused --out leader.avi
  refused --out leader.mov --codec vp9
  refused --out leader.mp4 --codec prores
  refused --out leader.mov --sample-rate 44100.5
  refused --out frames/ --codec ffv1
  refused --out frames/ --timecode 01:00:00:00
  refused --out frames/ --channels 5.1
  refused --threads 3000
  [[ -z $(ls "$work" | grep -v '^err$') ]] || fail "a refusal left files: $(ls "$work")"
  # Threads that cannot be started under a memory limit are a refusal too, never an abort.
  # (A sanitizer's shadow memory does not fit such a limit at all.) The clip
  # has work for more threads than there are cores.
  # ldd is read whole: grep -q would stop it with SIGPIPE, which pipefail takes for "not sanitized".
  if [[ $(ldd "$tessaly") != *libasan* ]]; then
    for limit in 300000 500000 700000; do
      status=0
      (ulimit -v $limit; exec "$tessaly" render --module "$module" --size 320x180 --threads 64 --out "$work/t.mov") \
        >/dev/null 2>"$work/err" || status=$?
      [[ $status -eq 0 || ( $status -eq 1 && $(wc -l <"$work/err") -eq 1 ) ]] ||
        fail "exit $status under a $limit kB limit: $(cat "$work/err")"
      rm -f "$work/t.mov"
    done
  fi
  ;;
values)
  # A value tessaly cannot render is refused before anything starts: exit 2, one
  # line naming the option and the rule, and nothing written.
  cd "$work"
  aac="8000, 11025, 12000, 16000, 22050, 24000, 32000, 44100, 48000, 64000, 88200 or 96000"
  sizes="a width from 16 to 16384 and a height from 16 to 16384"
  libav="(the width rounded up to a multiple of 64, + 128) x (height + 128) of at most 268435455, libavcodec's largest picture"
  nofile="no leader file takes this size, a folder DIR/ of PNG frames does"
  mxfrates="23.976, 24, 25, 29.97, 30, 47.952, 48, 50, 59.94, 60, 71.928, 72, 75, 89.91, 90, 95.904, 96, 100 or 120"
  wrong=""
  while IFS='|' read -r words message; do
    [[ -n $words ]] || continue
    status=0
    eval "\"\$tessaly\" $words --module \"\$module\"" >/dev/null 2>"$work/err" || status=$?
    [[ $status -eq 2 && $(cat "$work/err") == "tessaly: $message" ]] ||
      wrong+=$'\n'"exit $status for $words: $(cat "$work/err")"
    [[ -z $(ls "$work" | grep -v '^err$') ]] || wrong+=$'\n'"$words left $(ls "$work" | grep -v '^err$')"
    find "$work" -mindepth 1 ! -name err -delete
  done <<EOF_CASES
render --size 1001x563 --out x.mp4              |--size 1001x563: .mp4 (H.264, 4:2:0) needs an even width and height; .mkv (FFV1, 4:4:4) takes this size
render --size 1001x564 --out x.mov              |--size 1001x564: .mov (ProRes, 4:2:2) needs an even width; .mkv (FFV1, 4:4:4) takes this size
render --size 1002x563 --out x.mkv --codec h264 |--size 1002x563: --codec h264 (H.264, 4:2:0) needs an even width and height; .mov (ProRes, 4:2:2), .mkv (FFV1, 4:4:4) and .mxf (DNxHR HQ, 4:2:2) take this size
render --size 254x120 --out x.mxf               |--size 254x120: .mxf (DNxHR HQ, 4:2:2) needs at least 256x120; .mov (ProRes, 4:2:2), .mp4 (H.264, 4:2:0) and .mkv (FFV1, 4:4:4) take this size
render --size 1001x564 --out x.mxf              |--size 1001x564: .mxf (DNxHR HQ, 4:2:2) needs an even width; .mkv (FFV1, 4:4:4) takes this size
render --size 8192x4322 --out x.mxf             |--size 8192x4322: .mxf (DNxHR HQ, 4:2:2) needs no more pixels than 8192x4320; .mov (ProRes, 4:2:2), .mp4 (H.264, 4:2:0) and .mkv (FFV1, 4:4:4) take this size
render --size 200x120 --out x.mov --codec dnxhr |--size 200x120: --codec dnxhr (DNxHR HQ, 4:2:2) needs at least 256x120; .mov (ProRes, 4:2:2), .mp4 (H.264, 4:2:0) and .mkv (FFV1, 4:4:4) take this size
render --size pal --out x.mxf                   |pixel aspect 12/11: .mxf tags square pixels only; .mov, .mp4 and .mkv take this aspect
render --rate 119.88 --out x.mxf                |--rate 119.88: .mxf takes $mxfrates; .mov, .mp4 and .mkv take this rate
bench --rate 12 --with-encoder dnxhr            |--rate 12: .mxf takes $mxfrates; .mov, .mp4 and .mkv take this rate
render --codec ffv1 --out x.mxf                 |--codec ffv1: .mxf takes dnxhr
render --codec dnxhr --out x.mkv                |--codec dnxhr: .mkv takes prores, h264 or ffv1
bench --size 1001x563 --with-encoder prores     |--size 1001x563: --with-encoder prores (ProRes, 4:2:2) needs an even width; .mkv (FFV1, 4:4:4) takes this size
render --size 1x1 --out x.mov                   |--size needs $sizes, not '1x1'
render --size 15x16 --out frames/               |--size needs $sizes, not '15x16'
frame --size 99999x99999 --time 1 --out f.png   |--size needs $sizes, not '99999x99999'
sheet --size 40x15 --out s.png                  |--size needs $sizes, not '40x15'
bench --size 16384x16385                        |--size needs $sizes, not '16384x16385'
render --size 16384x16384 --out x.mov           |--size 16384x16384: .mov (ProRes, 4:2:2) needs a height of at most 8176 at a width of 16384 (a picture holds 65535 slices); $nofile
render --size 16384x16384 --out x.mp4           |--size 16384x16384: .mp4 (H.264, 4:2:0) needs $libav; $nofile
render --size 16256x16256 --out x.mkv           |--size 16256x16256: .mkv (FFV1, 4:4:4) needs $libav; $nofile
render --size 16254x16256 --out x.mkv           |--size 16254x16256: .mkv (FFV1, 4:4:4) needs $libav; $nofile
render --size 12000x12000 --out x.mov           |--size 12000x12000: .mov (ProRes, 4:2:2) needs a height of at most 11024 at a width of 12000 (a picture holds 65535 slices); .mp4 (H.264, 4:2:0) and .mkv (FFV1, 4:4:4) take this size
render --rate 1/1000 --out x.mov                |--rate needs a frame rate from 1 to 240 frames a second, not '1/1000'
frame --rate 1000 --time 1 --out f.png          |--rate needs a frame rate from 1 to 240 frames a second, not '1000'
info --rate 241                                 |--rate needs a frame rate from 1 to 240 frames a second, not '241'
audio --sample-rate 3e8 --out a.wav             |--sample-rate needs a whole number of samples a second from 8000 to 384000, not '3e8'
info --sample-rate 7                            |--sample-rate needs a whole number of samples a second from 8000 to 384000, not '7'
render --sample-rate 7999 --out frames/         |--sample-rate needs a whole number of samples a second from 8000 to 384000, not '7999'
render --sample-rate 96001 --out x.mp4          |--sample-rate 96001: .mp4 (AAC) takes $aac; .mov (PCM) and .mkv (FLAC) take this rate
render --sample-rate 44100 --out x.mxf          |--sample-rate 44100: .mxf (PCM) takes 48000; .mov (PCM), .mp4 (AAC) and .mkv (FLAC) take this rate
bench --sample-rate 384000 --with-encoder h264  |--sample-rate 384000: .mp4 (AAC) takes $aac; .mov (PCM) and .mkv (FLAC) take this rate
frame --wipe-color red --time 1 --out f.png     |--wipe-color needs a colour #rrggbb, not 'red'
render --numeral-color '#12345g' --out x.mov    |--numeral-color needs a colour #rrggbb, not '#12345g'
settings --target-color '#fff'                  |--target-color needs a colour #rrggbb, not '#fff'
EOF_CASES
  [[ -z $wrong ]] || fail "refusals not as they should be:$wrong"
  # The limits' own ends render in every container.
  "$tessaly" render --module "$module" --size 16x16 --rate 240 --sample-rate 384000 --out edge.mov >/dev/null
  "$tessaly" render --module "$module" --size 16x16 --rate 1 --sample-rate 8000 --out edge.mp4 >/dev/null
  "$tessaly" render --module "$module" --size 41x17 --rate 240 --sample-rate 384000 --out edge.mkv >/dev/null
  "$tessaly" render --module "$module" --size 256x120 --rate 120 --out edge.mxf >/dev/null
  "$tessaly" render --module "$module" --size 256x121 --rate 23.976 --out edge-odd.mxf >/dev/null
  for file in edge.mov edge.mp4 edge.mkv edge.mxf edge-odd.mxf; do
    [[ $(ffprobe -v error -select_streams v -count_frames -show_entries stream=nb_read_frames -of csv=p=0 $file) -gt 0 ]] ||
      fail "$file has no frames"
  done
  # The out flag marks the picture's last frames and changes no sound, as its help says.
  "$tessaly" render --help | grep -- '--cue-out' | grep -q 'out marker.*no sound' || fail "--cue-out's help: $("$tessaly" render --help | grep -- --cue-out)"
  "$tessaly" audio --module "$module" --cue-out --out on.wav >/dev/null
  "$tessaly" audio --module "$module" --no-cue-out --out off.wav >/dev/null
  cmp -s on.wav off.wav || fail "--cue-out changed the sound"
  "$tessaly" frame --module "$module" --cue-out --size 64x36 --time 10.9 --out on.png >/dev/null
  "$tessaly" frame --module "$module" --no-cue-out --size 64x36 --time 10.9 --out off.png >/dev/null
  cmp -s on.png off.png && fail "--cue-out left the out marker's frame unchanged"
  ;;
interrupt)
  # Ctrl-C stops a render within a second or so, says what it removed and leaves no file behind.
  cd "$work"
  "$tessaly" render --module "$module" --size 1080p --threads 1 --out leader.mov 2>"$work/err" >/dev/null &
  pid=$!
  partials() { find . -name '*.partial'; }
  for _ in $(seq 100); do [[ -n $(partials) ]] && break; sleep 0.05; done
  [[ -n $(partials) ]] || fail "the render did not start"
  sleep 0.3
  kill -INT "$pid"
  status=0
  for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.05; done
  kill -0 "$pid" 2>/dev/null && { kill -KILL "$pid"; fail "still running 5 s after Ctrl-C"; }
  wait "$pid" || status=$?
  [[ $status -eq 130 ]] || fail "exit $status after Ctrl-C: $(cat "$work/err")"
  expect_line "$(cat "$work/err")" "removed the unfinished"
  [[ ! -e leader.mov && -z $(partials) ]] || fail "Ctrl-C left $(ls -A)"
  ;;
folder)
  # A folder that held a longer render is replaced by the new clip's frames alone, each written whole.
  "$tessaly" render --module "$module" --size 64x36 --out "$work/frames/" >/dev/null
  "$tessaly" render --module "$module" --size 64x36 --rate 25 --out "$work/frames" --verbose >"$work/out"
  [[ $(ls "$work/frames" | grep -c '^frame_.*\.png$') -eq 275 ]] || fail "stale frames left: $(ls "$work/frames" | tail -3)"
  [[ -z $(ls -A "$work" | grep partial) ]] || fail "partial files left: $(ls -A "$work")"
  expect_line "$(cat "$work/out")" "frames were repeats of an earlier one"
  # The user's own files are neither removed nor mixed with: the render is refused, and the folder kept as it was.
  for mine in frame_1000.png frame_99999.png frame_0600.png/ notes.txt; do
    rm -rf "$work/mine" && mkdir "$work/mine"
    if [[ $mine == */ ]]; then mkdir "$work/mine/$mine"; else echo "mine" >"$work/mine/$mine"; fi
    status=0
    "$tessaly" render --module "$module" --size 64x36 --out "$work/mine/" >/dev/null 2>"$work/err" || status=$?
    [[ $status -eq 2 && $(cat "$work/err") == "tessaly: $work/mine/ holds ${mine%/}, which tessaly did not write; render into a new or empty folder" ]] ||
      fail "$mine: exit $status: $(cat "$work/err")"
    [[ $(ls -A "$work/mine") == "${mine%/}" ]] || fail "$mine: the folder holds $(ls -A "$work/mine")"
    [[ $mine == */ || $(cat "$work/mine/$mine") == mine ]] || fail "$mine was written"
  done
  # A name that asks for a leader file is never a folder of frames, even where a folder has it.
  mkdir "$work/leader.mov"
  status=0
  "$tessaly" render --module "$module" --size 64x36 --out "$work/leader.mov" >/dev/null 2>"$work/err" || status=$?
  [[ $status -eq 2 && $(wc -l <"$work/err") -eq 1 ]] || fail "a folder named leader.mov: exit $status: $(cat "$work/err")"
  expect_line "$(cat "$work/err")" "leader.mov is a folder, and a .mov leader is a file"
  [[ -z $(ls -A "$work/leader.mov") ]] || fail "frames were written into leader.mov/"
  ;;
install)
  # cmake --install puts tessaly on the prefix's PATH and the module where it looks by default.
  cmake --install "$(dirname "$tessaly")/.." --prefix "$work/prefix" >/dev/null
  out=$(PATH="$work/prefix/bin:$PATH" tessaly info)
  expect_line "$out" "module:        $work/prefix/lib/tallyreel/Tallyreel.tsm"
  (cd "$work" && PATH="$work/prefix/bin:$PATH" tessaly render --size 64x36 --out leader.mkv >/dev/null)
  [[ -s "$work/leader.mkv" ]] || fail "the installed tessaly rendered nothing"
  # The bars of a master's head come from FFmpeg's generators, in a library installed beside the module.
  (cd "$work" && PATH="$work/prefix/bin:$PATH" tessaly render --head --size 640x360 --out head.mov >/dev/null) ||
    fail "the installed tessaly made no head"
  [[ -s "$work/head.mov" ]] || fail "the installed tessaly wrote no head"
  # The installed toolkit's Qt parts are found beside the libraries that load them.
  (cd "$work" && QT_QPA_PLATFORM=offscreen PATH="$work/prefix/bin:$PATH" tessaly settings --screenshot dialog.png >/dev/null) ||
    fail "the installed tessaly showed no dialog"
  [[ -s "$work/dialog.png" ]] || fail "the installed tessaly saved no picture of the dialog"
  ;;
sheet)
  "$tessaly" sheet --module "$module" --numeral-color '#ff0000' --out "$work/sheet.png" >/dev/null
  [[ $(head -c 8 "$work/sheet.png" | od -An -tx1 | tr -d ' \n') == 89504e470d0a1a0a ]] || fail "sheet is not a PNG"
  # The sheet finds the distinct frames from what the module draws at that size and rate:
  # as many as the distinct files of a frame sequence rendered the same way.
  out=$("$tessaly" sheet --module "$module" --size 64x36 --rate 25 --out "$work/small.png")
  "$tessaly" render --module "$module" --size 64x36 --rate 25 --out "$work/frames/" >/dev/null
  distinct=$(md5sum "$work"/frames/frame_*.png | awk '{print $1}' | sort -u | wc -l)
  expect_line "$out" "the $distinct distinct frames of the leader's 275 at 25"
  if "$tessaly" sheet --module "$module" --out "$work/sheet.gif" 2>/dev/null; then fail "a .gif sheet was written"; fi
  ;;
bench)
  # Every frame is counted once under some kind, on each run. Then the same
  # on a host whose cache keeps nothing: every frame drawn. Each run is on
  # the threads asked for, though a clip of 320 x 180 has work for fewer when
  # rendered; two of them, which CI's two cores give.
  json=$("$tessaly" bench --module "$module" --size 320x180 --threads 2 --json)
  [[ $(jq -r '.frames, (.runs | length), (.runs[] | .threads, .cached)' <<<"$json" | tr '\n' ' ') == \
     "330 4 1 true 2 true 1 false 2 false " ]] || fail "json: $json"
  for run in 0 1 2 3; do
    [[ $(jq "[.runs[$run].frameKinds[].frames] | add" <<<"$json") -eq 330 ]] || fail "run $run kinds: $json"
    jq -e ".runs[$run] | .seconds > 0 and .floorMs > 0 and .floorRatio > 0" <<<"$json" >/dev/null ||
      fail "run $run figures: $json"
  done
  # The cache is emptied between runs, but the module keeps what it measured
  # of its masks for the process: the first run stores the masks and the
  # frames, later ones the frames alone.
  jq -e ".runs[0].cache | .hits > 100 and .stores >= 40" <<<"$json" >/dev/null || fail "run 0 cache: $json"
  jq -e ".runs[1].cache | .hits > 100 and .stores >= 20" <<<"$json" >/dev/null || fail "run 1 cache: $json"
  for run in 2 3; do
    jq -e ".runs[$run] | .cache.hits == 0 and .cache.stores == 0 and .frameKinds[\"cache hit\"].frames == 0" \
      <<<"$json" >/dev/null || fail "run $run drew from a cache: $json"
  done
  [[ $(jq '.runs[0].frameKinds["cache hit"].frames' <<<"$json") -gt 100 ]] || fail "no cache hits: $json"
  [[ $(jq '.runs[0].frameKinds.sweep.frames' <<<"$json") -gt 150 ]] || fail "no sweep frames: $json"
  table=$("$tessaly" bench --module "$module" --size 320x180 --threads 2 --with-encoder ffv1)
  expect_line "$table" "the clip / its floor"
  expect_line "$table" "2, no cache"
  expect_line "$table" "with the encoder: leader.mkv in ffv1"
  if "$tessaly" bench --module "$module" --with-encoder vp9 2>"$work/err"; then fail "an unknown encoder was accepted"; fi
  expect_line "$(cat "$work/err")" "tessaly writes prores, h264, ffv1 or dnxhr"
  ;;
picture-start)
  # info's picture start is the timecode of the card's own first frame, as
  # the file shows it: the first of the run of frames identical to the one
  # that starts the count's first second, where the 8 would be.
  label_frames() {  # HH:MM:SS:FF at N labels a second, as a frame count
    IFS=: read -r h m s f <<<"$1"
    echo $(((10#$h * 3600 + 10#$m * 60 + 10#$s) * $2 + 10#$f))
  }
  for rate in 24000/1001 25 30000/1001 60000/1001 120000/1001 48; do
    "$tessaly" render --module "$module" --size 64x36 --rate "$rate" --out "$work/ps.mkv" >/dev/null
    ffmpeg -v error -i "$work/ps.mkv" -map 0:v -f framemd5 - | grep -v '^#' | awk -F', *' '{ print $6 }' >"$work/frames"
    count=$(awk -v r="$rate" 'BEGIN { split(r, p, "/"); d = p[2] ? p[2] : 1; f = 3 * p[1] / d; print (f == int(f) ? f : int(f) + 1) }')
    card=$(awk -v at=$((count + 1)) 'NR <= at { hash[NR] = $0 } END { i = at; while (i > 1 && hash[i - 1] == hash[at]) --i; print i - 1 }' "$work/frames")
    info=$("$tessaly" info "$module" --rate "$rate")
    labels=$(awk -v r="$rate" 'BEGIN { split(r, p, "/"); d = p[2] ? p[2] : 1; printf "%d", p[1] / d + 0.5 }')
    first=$(sed -n 's/^timecode: *\([0-9:]*\),.*/\1/p' <<<"$info")
    start=$(sed -n 's/^picture start: *\([0-9:]*\)$/\1/p' <<<"$info")
    [[ -n $first && -n $start ]] || fail "$rate: no timecodes in: $info"
    said=$(($(label_frames "$start" "$labels") - $(label_frames "$first" "$labels")))
    ((said == card)) || fail "$rate: info's picture start $start is frame $said; the card starts on frame $card"
  done
  ;;
levels)
  # A level meter's reading of each leader file: the pop at line-up level,
  # -20 dBFS unless told, its true peak within EBU R128's -1 dBTP; --line-up
  # ebu's -18; --pop-level 0 and audio's WAV the module's full-scale pop.
  peaks() {  # "SAMPLE TRUE", in dBFS, as ffmpeg's loudness meter reads the file
    ffmpeg -nostats -hide_banner -i "$1" -af ebur128=peak=sample+true -f null - 2>&1 |
      awk '/Sample peak:/ { kind = "sample" } /True peak:/ { kind = "true" } /Peak:/ { peak[kind] = $2 }
           END { print peak["sample"], peak["true"] }'
  }
  expect_peaks() {  # FILE SAMPLE MOST-OFF MOST-TRUE
    read -r sample true < <(peaks "$1")
    awk -v s="$sample" -v want="$2" -v off="$3" 'BEGIN { exit !(s - want <= off && want - s <= off) }' ||
      fail "$1: sample peak $sample dBFS, not $2"
    awk -v t="$true" -v most="$4" 'BEGIN { exit !(t <= most) }' || fail "$1: true peak $true dBTP, above $4"
  }
  for extension in mov mkv mxf; do
    "$tessaly" render --module "$module" --size 256x144 --rate 25 --out "$work/default.$extension" >/dev/null
    expect_peaks "$work/default.$extension" -20.0 0 -1
  done
  # AAC's coding moves the peak by a little.
  "$tessaly" render --module "$module" --size 256x144 --rate 25 --out "$work/default.mp4" >/dev/null
  expect_peaks "$work/default.mp4" -20.0 0.2 -1
  "$tessaly" render --module "$module" --size 256x144 --rate 25 --line-up ebu --out "$work/ebu.mkv" >/dev/null
  expect_peaks "$work/ebu.mkv" -18.0 0 -1
  "$tessaly" render --module "$module" --size 256x144 --rate 25 --pop-level 0 --out "$work/full.mov" >/dev/null
  expect_peaks "$work/full.mov" 0.0 0 1
  "$tessaly" audio --module "$module" --rate 25 --out "$work/module.wav" >/dev/null
  expect_peaks "$work/module.wav" 0.0 0 1
  ;;
threads)
  # Without --threads a render takes one thread for each CPU the process may
  # use: those of its affinity mask, and no more than its cgroup's CPU quota.
  allowed=()
  IFS=, read -ra ranges < <(sed -n 's/^Cpus_allowed_list:[[:space:]]*//p' /proc/self/status)
  for range in "${ranges[@]}"; do
    for ((cpu = ${range%-*}; cpu <= ${range#*-}; ++cpu)); do allowed+=("$cpu"); done
  done
  ((${#allowed[@]} >= 3)) || { echo "skipped: fewer than 3 CPUs to choose from"; exit 77; }
  # (A clip large enough to have work for more threads than that.)
  render=("$tessaly" render --module "$module" --size 320x180 --out "$work/t.mov")
  expect_line "$(taskset -c "${allowed[1]},${allowed[2]}" "${render[@]}")" "s on 2 threads"
  expect_line "$(taskset -c "${allowed[2]}" "${render[@]}")" "s on 1 thread"
  # A quota of two CPUs' time, where this system lets a test make a group:
  # cgroup v1's cpu controller, or v2's.
  group=""
  if [[ -f /sys/fs/cgroup/cpu/cpu.cfs_quota_us ]] && mkdir "/sys/fs/cgroup/cpu/tessaly-test-$$" 2>/dev/null; then
    group=/sys/fs/cgroup/cpu/tessaly-test-$$
    echo 200000 >"$group/cpu.cfs_quota_us" && echo 100000 >"$group/cpu.cfs_period_us" || { rmdir "$group"; group=""; }
  elif grep -qw cpu /sys/fs/cgroup/cgroup.subtree_control 2>/dev/null && mkdir "/sys/fs/cgroup/tessaly-test-$$" 2>/dev/null; then
    group=/sys/fs/cgroup/tessaly-test-$$
    echo "200000 100000" >"$group/cpu.max" || { rmdir "$group"; group=""; }
  fi
  if [[ -n $group ]]; then
    out=$(sh -c 'echo $$ >"$1/cgroup.procs" && shift && exec "$@"' sh "$group" "${render[@]}") ||
      fail "no render in $group"
    rmdir "$group" 2>/dev/null || true
    expect_line "$out" "s on 2 threads"
  else
    echo "no CPU quota tried: this system lets no test make a cgroup"
  fi
  ;;
*) fail "unknown case $case" ;;
esac
echo "ok: $case"
