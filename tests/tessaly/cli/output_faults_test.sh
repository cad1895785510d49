#!/usr/bin/env bash
# tessaly's outputs when something else gets in the way: another render of
# the same file, names planted beforehand, signals, a full disk, too little
# memory, a terminal. Each file is read back as a user would: by its bytes
# against a render made alone, or decoded by ffmpeg.
# usage: output_faults_test.sh TESSALY MODULE CASE (exit 77: the case cannot run here)
. "$(dirname "${BASH_SOURCE[0]}")/prelude.sh"
render() { "$tessaly" render --module "$module" "$@"; }
sha() { sha256sum "$1" | cut -d' ' -f1; }
# Whatever a render left besides what it was asked for: partial files, hidden or not.
leftovers() { find "$1" -name '*partial*' -not -path "$1"; }
# ldd is read whole: grep -q would stop it with SIGPIPE, which pipefail takes for "not sanitized".
sanitized() { [[ $(ldd "$tessaly") == *libasan* ]]; }
# A file ffmpeg decodes without one complaint, every frame of it.
decodes_whole() {
  local errors frames
  errors=$(ffmpeg -nostdin -v error -i "$1" -f null - 2>&1)
  [[ -z $errors ]] || fail "$1 does not decode cleanly: $(head -3 <<<"$errors")"
  frames=$(ffprobe -v error -count_frames -select_streams v:0 -show_entries stream=nb_read_frames -of csv=p=0 "$1")
  [[ $frames -eq $2 ]] || fail "$1 holds $frames frames, not $2"
}

case $case in
together)
  # Two renders of one file at once: each finishes whole, and the file left is one of them, byte for byte.
  cd "$work"
  render --size 320x180 --out a.mov >/dev/null
  render --size 256x144 --numeral-color '#ff0000' --out b.mov >/dev/null
  for trial in 1 2 3; do
    render --size 320x180 --out same.mov >"out.a" 2>"err.a" & a=$!
    render --size 256x144 --numeral-color '#ff0000' --out same.mov >"out.b" 2>"err.b" & b=$!
    status_a=0 status_b=0
    wait $a || status_a=$?
    wait $b || status_b=$?
    [[ $status_a -eq 0 && $status_b -eq 0 ]] ||
      fail "trial $trial: exits $status_a and $status_b: $(cat err.a err.b)"
    expect_line "$(cat out.a)" "wrote $work/same.mov"
    expect_line "$(cat out.b)" "wrote $work/same.mov"
    [[ $(sha same.mov) == "$(sha a.mov)" || $(sha same.mov) == "$(sha b.mov)" ]] ||
      fail "trial $trial: same.mov is neither render"
    decodes_whole same.mov 330
    [[ -z $(leftovers .) ]] || fail "trial $trial left $(leftovers .)"
    rm same.mov
  done
  ;;
planted)
  # Names planted where tessaly writes are never written through, moved or removed.
  # A folder holding a name tessaly did not write is refused whole; one of an
  # earlier render's names replaced by a link is that render's to replace.
  cd "$work"
  render --size 64x36 --out alone.mov >/dev/null
  render --size 64x36 --out alone/ >/dev/null
  echo "keep me" >victim
  keeps_victim() { [[ $(cat victim) == "keep me" ]] || fail "$1: the file behind the link was written"; }
  # what is planted            where                           what is rendered  the answer
  cases=(
    "link to the victim         leader.mov.partial              leader.mov        rendered"
    "folder with a file in it   leader.mov.partial              leader.mov        rendered"
    "link to the victim         leader.mov                      leader.mov        rendered"
    "link to the victim         frames/frame_0005.png.partial   frames/           refused"
    "link to the victim         frames/frame_0005.png           frames/           refused"
    "link to the victim         frames/leader.wav.partial       frames/           refused"
    "dangling link              frames/frame_0007.png.partial   frames/           refused"
    "link in an earlier render  frames/frame_0021.png           frames/           rendered"
    "link in an earlier render  frames/leader.wav               frames/           rendered"
  )
  for row in "${cases[@]}"; do
    IFS=$'\t' read -r what name out answer <<<"$(sed -E 's/  +/\t/g' <<<"$row")"
    rm -rf leader.mov leader.mov.partial frames
    mkdir -p frames
    case $what in
      "link to the victim") ln -s "$work/victim" "$name" ;;
      "dangling link") ln -s "$work/nowhere" "$name" ;;
      "folder with a file in it") mkdir "$name" && echo "mine" >"$name/note" ;;
      "link in an earlier render") render --size 64x36 --out frames/ >/dev/null && ln -sf "$work/victim" "$name" ;;
    esac
    status=0
    render --size 64x36 --out "$out" >/dev/null 2>err || status=$?
    keeps_victim "$what as $name"
    [[ -e nowhere ]] && fail "$what as $name: the dangling link was written through"
    if [[ $answer == refused ]]; then
      [[ $status -eq 2 && $(wc -l <err) -eq 1 ]] || fail "$what as $name: exit $status: $(cat err)"
      expect_line "$(cat err)" "frames/ holds ${name#frames/}, which tessaly did not write"
      [[ -L $name && $(ls -A frames) == "${name#frames/}" ]] || fail "$what as $name: frames/ holds $(ls -A frames)"
      continue
    fi
    [[ $status -eq 0 ]] || fail "$what as $name: $(cat err)"
    case $what in
      "folder with a file in it") [[ $(cat "$name/note") == mine ]] || fail "$name was removed" ;;
      "link to the victim") [[ $name == "$out" || -L $name ]] || fail "the link $name was removed" ;;
    esac
    if [[ $out == frames/ ]]; then
      for file in alone/*; do
        cmp -s "$file" "frames/${file#alone/}" || fail "$what as $name: frames/${file#alone/} is not as rendered alone"
      done
      [[ ! -L $name ]] || fail "$what as $name: the link is left among the frames"
    else
      [[ ! -L leader.mov && $(sha leader.mov) == "$(sha alone.mov)" ]] || fail "$what as $name: leader.mov is not the render"
    fi
  done
  ;;
signals)
  # SIGINT, SIGTERM, SIGHUP and SIGQUIT, once or again soon after, stop a render,
  # remove its partial file or folder and exit with 128 plus the signal's number.
  cd "$work"
  # output       size    signals, the second 50 ms after the first
  cases=(
    "leader.mov   1080p   INT"
    "leader.mov   1080p   HUP"
    "leader.mp4   2160p   TERM"
    "leader.mp4   2160p   INT INT"
    "leader.mkv   1080p   HUP HUP"
    "frames/      1080p   TERM INT"
    "leader.mov   1080p   QUIT"
    "frames/      1080p   QUIT QUIT"
  )
  for row in "${cases[@]}"; do
    read -r out size first second <<<"$row"
    rm -rf ./* ./.??*
    "$tessaly" render --module "$module" --size "$size" --threads 2 --out "$out" 2>err >/dev/null & pid=$!
    for _ in $(seq 200); do [[ -n $(leftovers . ; ls frames 2>/dev/null) ]] && break; sleep 0.05; done
    [[ -n $(leftovers . ; ls frames 2>/dev/null) ]] || fail "$row: the render did not start"
    sleep 0.3
    kill -"$first" $pid
    if [[ -n ${second:-} ]]; then sleep 0.05; kill -"$second" $pid 2>/dev/null || true; fi
    for _ in $(seq 100); do kill -0 $pid 2>/dev/null || break; sleep 0.05; done
    kill -0 $pid 2>/dev/null && { kill -KILL $pid; fail "$row: still running 5 s after the signal"; }
    status=0
    wait $pid || status=$?
    want=$((128 + $(kill -l "$first")))
    [[ $status -eq $want ]] || fail "$row: exit $status, not $want: $(cat err)"
    expect_line "$(cat err)" "interrupted after"
    [[ -z $(leftovers .) ]] || fail "$row: left $(leftovers .)"
    [[ ! -e $out || $out == frames/ ]] || fail "$row: $out was put in place"
  done
  ;;
full)
  # A full disk is named as such, and leaves no partial file behind.
  mkdir "$work/disk"
  mount -t tmpfs -o size=256k tessaly-full "$work/disk" 2>/dev/null || { echo "skipped: cannot mount a small disk"; exit 77; }
  trap 'umount "$work/disk"; rm -rf "$work"' EXIT
  # Where each fills the disk differs: a frame written, a frame copied from an earlier one, a video's packets.
  for row in "frames/ 640x360" "frames/ 1920x1080" "leader.mov 1280x720" "leader.mp4 1280x720" "leader.mkv 1280x720"; do
    read -r out size <<<"$row"
    status=0
    render --size "$size" --out "$work/disk/$out" 2>"$work/err" >/dev/null || status=$?
    [[ $status -eq 1 && $(wc -l <"$work/err") -eq 1 ]] || fail "$out: exit $status: $(cat "$work/err")"
    expect_line "$(cat "$work/err")" "No space left on device"
    [[ -z $(leftovers "$work/disk") ]] || fail "$out: left $(leftovers "$work/disk")"
    rm -rf "${work:?}/disk/"*
  done
  ;;
memory)
  # Too little memory for a 2160p render is said in one line, for every output
  # and on one thread as on all. (A sanitizer's shadow memory does not fit such
  # a limit at all.) On one thread a 2160p render of PNG frames fits in 400 MB;
  # under 300 MB, past the 200 MB the libraries take, no output's first frame does.
  if sanitized; then echo "skipped: a sanitizer build"; exit 77; fi
  cd "$work"
  for threads in 1 "$(nproc)"; do
    for out in frames/ leader.mov leader.mkv leader.mp4 leader.mxf; do
      status=0
      (ulimit -v 300000; exec "$tessaly" render --module "$module" --size 2160p --threads "$threads" --out "$out") \
        >/dev/null 2>all || status=$?
      # x264 writes a line of its own where an allocation fails; tessaly's is the one after.
      grep -v '^x264 \[error\]: malloc of size' all >err || true
      [[ $status -eq 1 && $(wc -l <err) -eq 1 ]] || fail "$out on $threads threads: exit $status: $(cat all)"
      grep -qE 'memory ran out|out of memory' err || fail "$out on $threads threads does not say memory ran out: $(cat err)"
      [[ -z $(leftovers .) ]] || fail "$out: left $(leftovers .)"
      rm -rf frames
    done
  done
  ;;
terminal)
  # On a terminal the bar's line ends before the line that follows it.
  cd "$work"
  for out in leader.mov frames/; do
    script -qec "$(printf '%q ' "$tessaly" render --module "$module" --size 64x36 --out "$out")" /dev/null >typed
    grep -aq 'frames, .* fps' typed || fail "$out: no progress bar on a terminal"
    line=$(tr -d '\r' <typed | grep -a 'wrote ') || fail "$out: no summary: $(cat -v typed)"
    [[ $line == wrote* ]] || fail "$out: the summary is glued to the bar: $(cat -v <<<"$line")"
  done
  ;;
abandoned)
  # What a killed render leaves (SIGKILL, which nothing can handle) is cleared
  # away by the next render of the same name; a live render's is not.
  cd "$work"
  for out in leader.mov frames/; do
    # tessaly itself, not a shell function around it, is the job that is killed.
    "$tessaly" render --module "$module" --size 1080p --threads 2 --out "$out" >/dev/null 2>&1 & pid=$!
    for _ in $(seq 200); do [[ -n $(leftovers .) ]] && break; sleep 0.05; done
    sleep 0.3
    kill -KILL $pid
    wait $pid || true
    [[ -n $(leftovers .) ]] || fail "$out: SIGKILL left nothing to clear away"
    # One render killed, then one alive while another of the same name runs and finishes.
    render --size 1080p --threads 2 --out "$out" >out.live 2>err.live & live=$!
    for _ in $(seq 200); do [[ $(find . -maxdepth 1 -name '*partial*' | wc -l) -ge 1 ]] && break; sleep 0.05; done
    render --size 64x36 --out "$out" >/dev/null 2>err || fail "$out: $(cat err)"
    wait $live || fail "$out: the render alive beside it failed: $(cat err.live)"
    expect_line "$(cat out.live)" "wrote "
    [[ -z $(leftovers .) ]] || fail "$out: left $(leftovers .)"
    rm -rf leader.mov frames
  done
  ;;
limits)
  # A write past the file size limit (ulimit -f) fails with one line that says
  # so, and leaves no partial file; the user's shell is not told of a signal.
  cd "$work"
  for row in "leader.mov 2000" "leader.mkv 2000" "frames/ 50"; do
    read -r out blocks <<<"$row"
    status=0
    (ulimit -f "$blocks"; exec "$tessaly" render --module "$module" --size 1080p --out "$out") >/dev/null 2>err || status=$?
    [[ $status -eq 1 && $(wc -l <err) -eq 1 ]] || fail "$out under ulimit -f $blocks: exit $status: $(cat err)"
    expect_line "$(cat err)" "past the file size limit (ulimit -f)"
    [[ -z $(leftovers .) && ! -e $out ]] || fail "$out: left $(ls -A)"
  done
  ;;
names)
  # Any name a file may have is rendered under that name: one of 255 bytes, its
  # partial name shortened to fit; and a name is shown escaped, on one line.
  cd "$work"
  long=$(printf 'n%.0s' $(seq 255))
  for out in "${long:0:251}.mov" "${long:0:250}.mkv" "$long/" "$(printf 'é%.0s' $(seq 125))x.mp4"; do
    render --size 64x36 --out "$out" >/dev/null 2>err || fail "${#out}-byte name: $(cat err)"
    [[ -s ${out%/} || -s ${out}leader.wav ]] || fail "${#out}-byte name: nothing written"
    [[ -z $(leftovers .) ]] || fail "${#out}-byte name: left $(leftovers .)"
    rm -rf "${out%/}"
  done
  # Two long names alike in their first 200 bytes are two files.
  render --size 64x36 --out "${long:0:240}a.mov" >/dev/null & a=$!
  render --size 64x36 --out "${long:0:240}b.mov" >/dev/null & b=$!
  wait $a && wait $b || fail "two long names alike at the start"
  [[ -s ${long:0:240}a.mov && -s ${long:0:240}b.mov && -z $(leftovers .) ]] || fail "two long names alike at the start: $(ls -A)"
  rm -f ./"${long:0:240}"?.mov
  odd=$'lead\e[2J\nline\xff'
  # name            what it says
  cases=(
    "$odd.mov|wrote $work/lead\\x1B[2J\\nline\\xFF.mov: 330 frames"
    "$odd/|and leader.wav to $work/lead\\x1B[2J\\nline\\xFF/ in"
    "nowhere/$odd.mov|tessaly: cannot create nowhere/lead\\x1B[2J\\nline\\xFF.mov: No such file or directory"
  )
  # The rows are split by expansion, not by read: the name holds a line break.
  for row in "${cases[@]}"; do
    out=${row%%|*} said=${row#*|}
    render --size 64x36 --out "$out" >said 2>&1 || true
    [[ $(wc -l <said) -eq 1 ]] || fail "not one line for $(printf %q "$out"): $(cat -v said)"
    expect_line "$(cat said)" "$said"
  done
  # The commands that read a named file or folder show its name escaped too.
  mkdir "$odd.dir" && cp "$module" "$odd.dir/$odd.tsm"
  # command                  its line that names the file
  cases=(
    "check --module $module|$odd.mov|lead\\x1B[2J\\nline\\xFF.mov: leader found, its first frame at"
    "check --module $module|nowhere/$odd.mov|tessaly: nowhere/lead\\x1B[2J\\nline\\xFF.mov: not a media file that can be read"
    "deliver --module $module --out master.mov|nowhere/$odd.mov|tessaly: nowhere/lead\\x1B[2J\\nline\\xFF.mov: not a media file that can be read"
    "plugins|$odd.dir|lead\\x1B[2J\\nline\\xFF.tsm: importer"
    "plugins|nowhere/$odd|tessaly: cannot list nowhere/lead\\x1B[2J\\nline\\xFF: No such file or directory"
  )
  for row in "${cases[@]}"; do
    read -ra command <<<"${row%%|*}"
    row=${row#*|}
    named=${row%%|*} said=${row#*|}
    "$tessaly" "${command[@]}" "$named" >said 2>&1 || true
    grep -q $'\e' said && fail "${command[0]} $(printf %q "$named"): an ESC byte in $(cat -v said)"
    expect_line "$(cat said)" "$said"
  done
  ;;
folders)
  # Renders into one folder at once: each says it wrote, and the folder left is
  # one of them whole, frame for frame, with nothing else in it.
  cd "$work"
  render --size 320x180 --out a/ >/dev/null
  render --size 320x180 --numeral-color '#ff0000' --out b/ >/dev/null
  for together in 4 8; do
    pids=()
    for i in $(seq "$together"); do
      if [[ $((i % 2)) -eq 0 ]]; then red=(--numeral-color '#ff0000'); else red=(); fi
      render --size 320x180 "${red[@]}" --out same/ >"out.$i" 2>&1 & pids+=($!)
    done
    for i in $(seq "$together"); do
      wait "${pids[$((i - 1))]}" || fail "$together at once: render $i: $(cat "out.$i")"
      expect_line "$(cat "out.$i")" "and leader.wav to $work/same/"
    done
    diff -r a same >/dev/null || diff -r b same >/dev/null || fail "$together at once: same/ is neither render whole"
    [[ $(ls -A same | wc -l) -eq $(ls -A a | wc -l) ]] || fail "$together at once: same/ holds $(ls -A same | wc -l) names"
    [[ -z $(leftovers .) ]] || fail "$together at once: left $(leftovers .)"
    rm -rf same
  done
  ;;
answer)
  # The answer on standard output is the result: one that cannot be written is
  # a failure, said, and never a verdict (check's own failure is exit 3).
  cd "$work"
  render --size 64x36 --out leader.mov >/dev/null
  # exit  what is run
  cases=(
    "1    info $module"
    "1    info $module --json"
    "3    check leader.mov --json --module $module"
    "3    check leader.mov --module $module"
    "1    plugins $(dirname "$module")"
    "1    render --size 64x36 --out again.mov --module $module"
  )
  for row in "${cases[@]}"; do
    read -r want words <<<"$row"
    status=0
    # shellcheck disable=SC2086
    "$tessaly" $words >/dev/full 2>err || status=$?
    [[ $status -eq $want && $(wc -l <err) -eq 1 ]] || fail "$words into a full disk: exit $status, not $want: $(cat err)"
    expect_line "$(cat err)" "cannot write the output: No space left on device"
  done
  ;;
*) fail "unknown case $case" ;;
esac
echo "ok: $case"
