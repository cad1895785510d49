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
  cd "$work"
  render --size 64x36 --out alone.mov >/dev/null
  render --size 64x36 --out alone/ >/dev/null
  echo "keep me" >victim
  keeps_victim() { [[ $(cat victim) == "keep me" ]] || fail "$1: the file behind the link was written"; }
  # what is planted          where                           what is rendered
  cases=(
    "link to the victim        leader.mov.partial              leader.mov"
    "folder with a file in it  leader.mov.partial              leader.mov"
    "link to the victim        leader.mov                      leader.mov"
    "link to the victim        frames/frame_0005.png.partial   frames/"
    "link to the victim        frames/frame_0005.png           frames/"
    "link to the victim        frames/frame_0021.png           frames/"
    "link to the victim        frames/leader.wav.partial       frames/"
    "dangling link             frames/frame_0007.png.partial   frames/"
  )
  for row in "${cases[@]}"; do
    IFS=$'\t' read -r what name out <<<"$(sed -E 's/  +/\t/g' <<<"$row")"
    rm -rf leader.mov leader.mov.partial frames
    mkdir -p frames
    case $what in
      "link to the victim") ln -s "$work/victim" "$name" ;;
      "dangling link") ln -s "$work/nowhere" "$name" ;;
      "folder with a file in it") mkdir "$name" && echo "mine" >"$name/note" ;;
    esac
    render --size 64x36 --out "$out" >/dev/null 2>err || fail "$what as $name: $(cat err)"
    keeps_victim "$what as $name"
    [[ -e nowhere ]] && fail "$what as $name: the dangling link was written through"
    case $what in
      "folder with a file in it") [[ $(cat "$name/note") == mine ]] || fail "$name was removed" ;;
      *) [[ $name == "$out" || ${name%.png} != "$name" || -L $name ]] || fail "the link $name was removed" ;;
    esac
    if [[ $out == frames/ ]]; then
      for file in alone/*; do
        cmp -s "$file" "frames/${file#alone/}" || fail "$what as $name: frames/${file#alone/} is not as rendered alone"
      done
    else
      [[ ! -L leader.mov && $(sha leader.mov) == "$(sha alone.mov)" ]] || fail "$what as $name: leader.mov is not the render"
    fi
  done
  ;;
signals)
  # SIGINT, SIGTERM and SIGHUP, once or again soon after, stop a render, remove its
  # partial file and exit with 128 plus the signal's number.
  cd "$work"
  # output       size    signals, the second 50 ms after the first
  cases=(
    "leader.mov   1080p   INT"
    "leader.mov   1080p   HUP"
    "leader.mp4   2160p   TERM"
    "leader.mp4   2160p   INT INT"
    "leader.mkv   1080p   HUP HUP"
    "frames/      1080p   TERM INT"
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
*) fail "unknown case $case" ;;
esac
echo "ok: $case"
