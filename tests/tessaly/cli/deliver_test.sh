#!/usr/bin/env bash
# tessaly deliver and render --head/--tail, read back with ffprobe and
# ffmpeg: the layout's parts at their timecodes, bars as libavfilter draws
# them, tone at the line-up level on every channel, the programme's packets
# and sound untouched at exact sample positions, and the refusals.
# usage: deliver_test.sh TESSALY MODULE CASE
. "$(dirname "${BASH_SOURCE[0]}")/prelude.sh"
cd "$work"

# Programmes made here by ffmpeg: NAME SIZE RATE SECONDS CHANNELS TIMECODE VIDEO-CODEC-OPTIONS...
programme() {
  local name=$1 size=$2 rate=$3 seconds=$4 channels=$5 timecode=$6
  shift 6
  ffmpeg -v error -y -f lavfi -i "testsrc2=size=$size:rate=$rate:duration=$seconds" \
    -f lavfi -i "sine=frequency=440:sample_rate=48000:duration=$seconds" -ac "$channels" \
    -c:a pcm_s24le "$@" -timecode "$timecode" "$name"
}
# One line a picture packet of the file's video: its MD5.
packet_hashes() { ffmpeg -v error -i "$1" -map 0:v:0 -c copy -f framemd5 - | grep -v '^#' | awk -F', *' '{ print $6 }'; }
# The first frame of each run of equal packets, with the run's length: "FIRST LENGTH".
runs() { awk 'NR == 1 || $0 != last { if (NR > 1) print first, NR - 1 - first; first = NR - 1 } { last = $0 }
              END { print first, NR - first }'; }
stream_timecode() { ffprobe -v error -show_entries stream_tags=timecode:format_tags=timecode -of default=nw=1:nk=1 "$1" | head -1; }
samples_of() { echo $(($(ffmpeg -v error -i "$1" -map 0:a:0 -ac 1 -f s16le - | wc -c) / 2)); }
# The decoded samples from sample FIRST on, COUNT of them, as an MD5 (of the first sound stream, or TRACK).
samples_md5() { ffmpeg -v error -i "$1" -map "0:a:${4:-0}" -af "atrim=start_sample=$2:end_sample=$(($2 + $3))" -f s32le -c:a pcm_s32le - | md5sum | cut -d' ' -f1; }
# Each channel's peak in dBFS over seconds [FROM, TO) of the file (its first sound stream, or TRACK).
channel_peaks() {
  ffmpeg -nostats -hide_banner -i "$1" -map "0:a:${4:-0}" -af "atrim=start=$2:end=$3,astats" -f null - 2>&1 |
    awk '/Channel:/ { channel = 1 } /Overall/ { channel = 0 } channel && /Peak level dB/ { printf "%.1f ", $NF }'
}
expect_runs() {  # FILE EXPECTED: the first runs of equal packets, "FIRST LENGTH|FIRST LENGTH|..."
  local got count
  count=$(tr '|' '\n' <<<"$2" | wc -l)
  got=$(packet_hashes "$1" | runs | head -n "$count" | paste -sd'|')
  [[ $got == "$2" ]] || fail "$1: runs of equal pictures $got, not $2"
}

case $case in
layout)
  # A ProRes programme at 25 in the US layout, every part at its timecode:
  # bars 00:58:00:00 for 60 s, black, the slate 00:59:30:00 for 15 s, black,
  # the leader from 00:59:49:00, the action at 01:00:00:00, its 100 frames,
  # 2 s of black, the flash at 01:00:06:00, 2 s of black.
  programme prog.mov 320x180 25 4 2 01:00:00:00 -c:v prores_ks -profile:v 3 -pix_fmt yuv422p10le
  out=$("$tessaly" deliver --module "$module" prog.mov --out master.mov --slate-field title=Layout 2>/dev/null)
  expect_line "$out" "us layout: bars and tone 00:58:00:00, slate 00:59:30:00, the 2 at 00:59:58:00"
  expect_line "$out" "the programme's 100 frames copied from 01:00:00:00; the tail pop at 01:00:06:00"
  [[ $(stream_timecode master.mov) == 00:58:00:00 ]] || fail "timecode $(stream_timecode master.mov)"
  packet_hashes master.mov >master.hashes
  [[ $(wc -l <master.hashes) -eq 3201 ]] || fail "$(wc -l <master.hashes) pictures, not 3201"
  expect_runs master.mov "0 1500|1500 750|2250 375|2625 100"
  black=$(sed -n 1501p master.hashes)
  [[ $(sed -n 2726p master.hashes) != "$black" ]] || fail "the leader's first frame is black"
  # The programme's own packets, byte for byte, from 01:00:00:00.
  [[ $(sed -n 3001,3100p master.hashes) == $(packet_hashes prog.mov) ]] || fail "the programme's packets changed"
  # The tail: black, the flash frame 2 s after the last frame of action ends, black.
  [[ $(sed -n 3101,3201p master.hashes | runs | paste -sd'|') == "0 50|50 1|51 50" ]] ||
    fail "tail runs: $(sed -n 3101,3201p master.hashes | runs | paste -sd'|')"
  [[ $(sed -n 3101p master.hashes) == "$black" ]] || fail "the tail is not black"
  # Sound as long as the picture, the programme's at its exact samples (no gap, no overlap at the joins).
  [[ $(samples_of master.mov) -eq $((3201 * 1920)) ]] || fail "$(samples_of master.mov) samples"
  [[ $(samples_md5 master.mov $((3000 * 1920)) $((100 * 1920))) == $(samples_md5 prog.mov 0 $((100 * 1920))) ]] ||
    fail "the programme's sound moved"
  # Tone at -20 dBFS on both channels under the bars, silence after, the tail pop at -20 on its frame alone.
  [[ $(channel_peaks master.mov 0 60) == "-20.0 -20.0 " ]] || fail "tone: $(channel_peaks master.mov 0 60)"
  [[ $(channel_peaks master.mov 60 109) == "-inf -inf " ]] || fail "after the tone: $(channel_peaks master.mov 60 109)"
  [[ $(channel_peaks master.mov 126 126.04) == "-20.0 -20.0 " ]] || fail "tail pop: $(channel_peaks master.mov 126 126.04)"
  [[ $(channel_peaks master.mov 124 126) == "-inf -inf " ]] || fail "before the tail pop: $(channel_peaks master.mov 124 126)"
  # check finds the head's leader in sync, and the tail pop on its flash frame, 2 s after the last frame of action.
  "$tessaly" check --module "$module" master.mov >check || fail "check: $(cat check)"
  expect_line "$(cat check)" "the 2 at 00:59:58:00 (frame 2950); the first frame of action, 2 s after it, at 01:00:00:00 (frame 3000)"
  expect_line "$(cat check)" "in sync: every blip within"
  expect_line "$(cat check)" "the last frame of action frame 3099 (before the black run the pop sounds in), 2 s after it frame 3150 at 126.000000 s (01:00:06:00): pop +0.000 ms"
  expect_line "$(cat check)" "tail flash frame: frame 3150 at 126.000000 s (01:00:06:00): pop +0.000 ms"
  expect_line "$(cat check)" "tail in sync"
  ;;
layouts)
  # Each layout's head at its own timecodes: EBU's from 09:58:00:00 with 30 s
  # of bars and the slate at 09:59:30:00 for 10 s; the US layout in
  # drop-frame from 00:58:00;02, the first label minute 58 shows.
  "$tessaly" render --module "$module" --head --layout ebu --size 64x36 --rate 25 --out ebu.mkv >/dev/null
  [[ $(stream_timecode ebu.mkv) == 09:58:00:00 ]] || fail "ebu: timecode $(stream_timecode ebu.mkv)"
  expect_runs ebu.mkv "0 750|750 1500|2250 250|2500 225"
  [[ $(packet_hashes ebu.mkv | wc -l) -eq 3000 ]] || fail "ebu: $(packet_hashes ebu.mkv | wc -l) frames"
  [[ $(channel_peaks ebu.mkv 0 30) == "-18.0 -18.0 " ]] || fail "ebu tone: $(channel_peaks ebu.mkv 0 30)"
  "$tessaly" render --module "$module" --head --size 64x36 --rate 29.97 --timecode '00:59:49;00' --out us.mkv >/dev/null
  [[ $(stream_timecode us.mkv) == '00:58:00;02' ]] || fail "us: timecode $(stream_timecode us.mkv)"
  expect_runs us.mkv "0 1800|1800 896|2696 450|3146 120"
  [[ $(packet_hashes us.mkv | wc -l) -eq 3596 ]] || fail "us: $(packet_hashes us.mkv | wc -l) frames"
  ;;
mxf)
  # DNxHD in .mxf at 29.97 drop-frame with six tracks, the head's times
  # given: timecode continuous in drop-frame, every track continuous.
  # A track for each channel, as MXF carries them.
  ffmpeg -v error -y -f lavfi -i "testsrc2=size=1280x720:rate=30000/1001:duration=1" \
    -f lavfi -i "sine=frequency=440:sample_rate=48000:duration=1" \
    -filter_complex "[1]asplit=6[a0][a1][a2][a3][a4][a5]" -map 0:v -map '[a0]' -map '[a1]' -map '[a2]' -map '[a3]' -map '[a4]' -map '[a5]' \
    -c:v dnxhd -b:v 110M -pix_fmt yuv422p -c:a pcm_s24le -timecode '01:00:00;00' prog.mxf
  "$tessaly" deliver --module "$module" prog.mxf --out master.mxf --bars-at '00:59:40;00' --bars-for 2 \
    --slate-at '00:59:43;00' --slate-for 2 >out 2>&1 || fail "deliver: $(cat out)"
  expect_line "$(cat out)" "the programme's 30 frames copied from 01:00:00;00; the tail pop at 01:00:03;00"
  [[ $(stream_timecode master.mxf) == '00:59:40;00' ]] || fail "timecode $(stream_timecode master.mxf)"
  packet_hashes master.mxf >master.hashes
  [[ $(wc -l <master.hashes) -eq $((600 + 30 + 121)) ]] || fail "$(wc -l <master.hashes) pictures"
  expect_runs master.mxf "0 60|60 30|90 60|150 120"
  [[ $(sed -n 601,630p master.hashes) == $(packet_hashes prog.mxf) ]] || fail "the programme's packets changed"
  [[ $(ffprobe -v error -select_streams a -show_entries stream=channels -of csv=p=0 master.mxf | paste -sd' ') == "1 1 1 1 1 1" ]] ||
    fail "tracks: $(ffprobe -v error -select_streams a -show_entries stream=channels -of csv=p=0 master.mxf)"
  for track in 0 5; do
    [[ $(channel_peaks master.mxf 0 2 $track) == "-20.0 " ]] || fail "tone on track $track: $(channel_peaks master.mxf 0 2 $track)"
    # 600 frames of 1601.6 samples: the programme's sound from sample 960960.
    [[ $(samples_md5 master.mxf 960960 48048 $track) == $(samples_md5 prog.mxf 0 48048 $track) ]] ||
      fail "the programme's sound moved on track $track"
  done
  # check finds the head's leader 18 s in, in sync on every track, by pictures read after seeks in the .mxf.
  "$tessaly" check --module "$module" master.mxf >check || fail "check: $(cat check)"
  expect_line "$(cat check)" "the 2 at 00:59:58;00 (frame 540); the first frame of action, 2 s after it, at 01:00:00;00 (frame 600)"
  expect_line "$(cat check)" "in sync: every blip within 8.3 ms (a quarter frame)"
  expect_line "$(cat check)" "the other audio streams agree"
  expect_line "$(cat check)" "tail in sync"
  # At 25 likewise: the head 18 s in, the tail pop on its flash frame.
  programme p25.mxf 1280x720 25 1 1 01:00:00:00 -c:v dnxhd -b:v 90M -pix_fmt yuv422p
  "$tessaly" deliver --module "$module" p25.mxf --out m25.mxf --bars-at 00:59:40:00 --bars-for 2 \
    --slate-at 00:59:43:00 --slate-for 2 >out 2>&1 || fail "deliver at 25: $(cat out)"
  "$tessaly" check --module "$module" m25.mxf >check || fail "check at 25: $(cat check)"
  expect_line "$(cat check)" "the 2 at 00:59:58:00 (frame 450); the first frame of action, 2 s after it, at 01:00:00:00 (frame 500)"
  expect_line "$(cat check)" "tail flash frame: frame 575 at 23.000000 s (01:00:03:00): pop +0.000 ms"
  expect_line "$(cat check)" "tail in sync"
  ;;
bars)
  # Bars are libavfilter's own, pixel for pixel in a lossless .mkv head, by
  # the picture's standard: 525 lines, 625 lines, HD; tone at EBU's -18 dBFS.
  for row in "720x486 30000/1001 smptebars" "720x576 25 pal75bars" "1280x720 50 smptehdbars"; do
    read -r size rate generator <<<"$row"
    "$tessaly" render --module "$module" --head --layout ebu --size "$size" --rate "$rate" --bars-at 09:59:45:00 \
      --bars-for 1 --slate-at 09:59:47:00 --slate-for 1 --out head.mkv >/dev/null
    [[ $(stream_timecode head.mkv) == 09:59:45:00 ]] || fail "$size: timecode $(stream_timecode head.mkv)"
    ours=$(ffmpeg -v error -i head.mkv -map 0:v:0 -frames:v 1 -f framemd5 - | grep -v '^#' | awk -F', *' '{ print $6 }')
    theirs=$(ffmpeg -v error -f lavfi -i "$generator=size=$size:rate=$rate" -frames:v 1 -pix_fmt yuv444p10le -f framemd5 - |
      grep -v '^#' | awk -F', *' '{ print $6 }')
    [[ $ours == "$theirs" ]] || fail "$size: the bars are not $generator's"
    [[ $(channel_peaks head.mkv 0 1) == "-18.0 -18.0 " ]] || fail "$size: tone $(channel_peaks head.mkv 0 1)"
  done
  ;;
slate)
  # The slate's fields from a file and the options, each in the row it names
  # and nowhere else, legible from 720x486 to 4096x2160; refusals in one line.
  printf '{ "title": "First Title", "client": "A Network" }' >slate.json
  slate() {  # SIZE TITLE: the slate's first frame as 8-bit grey, in slate-TITLE.gray
    "$tessaly" render --module "$module" --head --size "$1" --rate 25 --bars-at 00:59:45:00 --bars-for 0 \
      --slate-at 00:59:45:00 --slate-for 1 --slate "$work/slate.json" --slate-field "title=$2" \
      --slate-field episode=104 --out head.mkv >/dev/null
    ffmpeg -v error -y -i head.mkv -frames:v 1 -pix_fmt gray -f rawvideo "slate-${2// /}.gray"
  }
  for size in 720x486 4096x2160; do
    width=${size%x*} height=${size#*x}
    slate "$size" "First Title"
    # Nothing drawn in the margins: every lit pixel within the picture, none cut off at an edge.
    edge=$(od -An -v -tu1 -w"$width" slate-FirstTitle.gray | awk -v w="$width" '{ if ($1 > 40 || $w > 40) n++ } END { print n + 0 }')
    [[ $edge -eq 0 ]] || fail "$size: text at the picture's edge on $edge rows"
    [[ $size == 720x486 ]] || continue
    # Another title changes one band of rows near the top, the title's, of letters a legible height.
    slate "$size" "Other Words Here"
    read -r first last < <({ cmp -l slate-FirstTitle.gray slate-OtherWordsHere.gray || true; } |
      awk -v w="$width" '{ row = int(($1 - 1) / w) } NR == 1 { first = row } { last = row } END { print first, last }')
    [[ -n $first ]] || fail "$size: the title is not on the slate"
    (( last - first < height / 10 && last - first > height / 40 && first > height / 10 && last < height / 2 )) ||
      fail "$size: the title's rows $first to $last"
  done
  refused() {  # EXPECTED-LINE ARGS...: exit 2, one line, no file
    local want=$1
    shift
    if "$tessaly" render --module "$module" --head --size 256x144 --rate 25 "$@" --out refused.mkv 2>err >/dev/null; then
      fail "accepted $*"
    fi
    [[ $(wc -l <err) -eq 1 ]] || fail "not one line: $(cat err)"
    expect_line "$(cat err)" "$want"
    [[ ! -e refused.mkv && -z $(find . -name '*.partial') ]] || fail "a file was left: $(ls -A)"
  }
  refused "slate field title is 61 bytes; it takes at most 60" --slate-field "title=$(printf 'x%.0s' {1..61})"
  refused "slate field notes holds a control character" --slate-field "notes=$(printf 'a\tb')"
  refused "no slate field colour: the slate has title, episode, version, client, date, notes" --slate-field colour=red
  printf '{ "title": 7 }' >number.json
  refused "slate field title is not text" --slate "$work/number.json"
  head -c 70000 /dev/zero >big.json
  refused "is larger than 64 KiB" --slate "$work/big.json"
  refused "is a directory" --slate "$work"
  refused "the slate at 00:58:30:00 starts before bars and tone end, at 00:59:00:00" --slate-at 00:58:30:00
  refused "--layout needs us or ebu, not 'uk'" --layout uk
  ;;
refusals)
  # A long-GOP programme cannot have a head before its packets untouched: one line, nothing written.
  programme gop.mp4 320x180 25 1 2 01:00:00:00 -c:v libx264 -g 25 -c:a aac
  if "$tessaly" deliver --module "$module" gop.mp4 --out master.mp4 2>err >/dev/null; then fail "a long-GOP programme was delivered"; fi
  [[ $(wc -l <err) -eq 1 ]] || fail "not one line: $(cat err)"
  expect_line "$(cat err)" "gop.mp4: its h264 pictures are coded from one another (long-GOP), so no head can stand before them untouched; nothing written"
  # ProRes at another profile than the head's coding of the master's container (.mov) takes, refused by its coding.
  programme lt.mov 320x180 25 1 2 01:00:00:00 -c:v prores_ks -profile:v 3 -pix_fmt yuv422p10le
  if "$tessaly" deliver --module "$module" lt.mov --out master.mxf 2>err >/dev/null; then fail "ProRes went into an .mxf"; fi
  expect_line "$(cat err)" "nothing written"
  # FFmpeg's FFV1 from two passes (a record of context states learnt from
  # the pictures, which no head's encoder has), and sound in another codec than the master's.
  ffmpeg -v error -f lavfi -i testsrc2=size=320x180:rate=25:duration=1 -c:v ffv1 -level 3 -coder 2 -context 1 -g 1 \
    -pix_fmt yuv444p10le -pass 1 -passlogfile two -f null -
  programme ff.mkv 320x180 25 1 2 10:00:00:00 -c:v ffv1 -level 3 -coder 2 -context 1 -g 1 -pix_fmt yuv444p10le \
    -pass 2 -passlogfile two -c:a flac
  rm -f two*.log
  programme aac.mov 320x180 25 1 2 01:00:00:00 -c:v prores_ks -profile:v 3 -pix_fmt yuv422p10le -c:a aac
  # One stream of six channels, where tessaly's .mxf carries a track for each.
  programme six.mxf 1280x720 25 1 6 01:00:00:00 -c:v dnxhd -b:v 90M -pix_fmt yuv422p
  for row in "ff.mkv its FFV1 configuration record (version, slices, coder, gradient tables) is not tessaly's own; nothing written" \
             "aac.mov its sound (aac, 48000 Hz, 2 channels) is not the master's pcm_s24le at 48000 Hz; nothing written" \
             "six.mxf its 1 sound streams are not the master's 6; nothing written"; do
    read -r file line <<<"$row"
    if "$tessaly" deliver --module "$module" "$file" --out "master.${file##*.}" 2>err >/dev/null; then fail "$file was delivered"; fi
    [[ $(wc -l <err) -eq 1 ]] || fail "$file: not one line: $(cat err)"
    expect_line "$(cat err)" "$file: "
    expect_line "$(cat err)" "$line"
  done
  [[ -z $(ls -A | grep -e master -e partial) ]] || fail "a file was left: $(ls -A)"
  ;;
ffv1)
  # FFV1 coded as tessaly codes it, with 5.1 FLAC, in the EBU layout's hour:
  # its packets and sound copied untouched behind a head coded to match.
  "$tessaly" render --module "$module" --size 64x36 --rate 25 --channels 5.1 --timecode 09:59:49:00 --out prog.mkv >/dev/null
  "$tessaly" deliver --module "$module" prog.mkv --out master.mkv --layout ebu --bars-at 09:59:40:00 --bars-for 2 \
    --slate-at 09:59:43:00 --slate-for 2 >out 2>&1 || fail "deliver: $(cat out)"
  expect_line "$(cat out)" "the programme's 275 frames copied from 10:00:00:00"
  packet_hashes master.mkv >master.hashes
  [[ $(sed -n 501,775p master.hashes) == $(packet_hashes prog.mkv) ]] || fail "the programme's packets changed"
  [[ $(samples_of master.mkv) -eq $(((500 + 275 + 101) * 1920)) ]] || fail "$(samples_of master.mkv) samples"
  [[ $(samples_md5 master.mkv $((500 * 1920)) $((275 * 1920))) == $(samples_md5 prog.mkv 0 $((275 * 1920))) ]] ||
    fail "the programme's sound moved"
  [[ $(channel_peaks master.mkv 0 2) == "-18.0 -18.0 -18.0 -18.0 -18.0 -18.0 " ]] || fail "tone: $(channel_peaks master.mkv 0 2)"
  ;;
ffmpeg-ffv1)
  # FFV1 made by ffmpeg, at level 3 (a configuration record, a key frame
  # every 12) and at its default level 1 (no record, a key frame every 300):
  # the head coded to the programme's record, its packets copied untouched,
  # every frame decoding, the programme's as it decodes alone.
  decoded() { ffmpeg -v error -xerror -i "$1" -map 0:v:0 -f framemd5 - | grep -v '^#' | awk -F', *' '{ print $6 }'; }
  record() { ffprobe -v error -select_streams v:0 -show_data_hash MD5 -show_entries stream=extradata_size,extradata_hash -of csv=p=0 "$1"; }
  for row in "ff3.mkv -level 3" "ff1.mkv"; do
    read -r file options <<<"$row"
    # shellcheck disable=SC2086  # the options are words
    programme "$file" 320x180 25 2 2 01:00:00:00 -c:v ffv1 $options -c:a flac
    "$tessaly" deliver --module "$module" "$file" --out "master-$file" >out 2>&1 || fail "$file: deliver: $(cat out)"
    expect_line "$(cat out)" "the programme's 50 frames copied from 01:00:00:00"
    [[ $(record "master-$file") == $(record "$file") ]] || fail "$file: the master's record is not the programme's"
    [[ $(packet_hashes "master-$file" | sed -n 3001,3050p) == $(packet_hashes "$file") ]] || fail "$file: the programme's packets changed"
    decoded "master-$file" >master.frames || fail "$file: the master does not decode"
    [[ $(wc -l <master.frames) -eq $((3000 + 50 + 101)) ]] || fail "$file: $(wc -l <master.frames) frames decoded"
    [[ $(sed -n 3001,3050p master.frames) == $(decoded "$file") ]] || fail "$file: the programme's pictures decode otherwise"
    # Bars, black, the slate and the tail's flash frame each a picture of its own.
    [[ $(sed -n '1p;1900p;2251p;3101p' master.frames | sort -u | wc -l) -eq 4 ]] || fail "$file: the head's pictures are alike"
    "$tessaly" check --module "$module" "master-$file" >check || fail "$file: check: $(cat check)"
    expect_line "$(cat check)" "in sync: every blip within"
  done
  ;;
tail)
  # The tail alone from --timecode: black, the pop with the flash 2 s after its first frame, black.
  "$tessaly" render --module "$module" --tail --size 64x36 --rate 25 --timecode 01:00:10:00 --out tail.mkv >/dev/null
  [[ $(stream_timecode tail.mkv) == 01:00:10:00 ]] || fail "timecode $(stream_timecode tail.mkv)"
  expect_runs tail.mkv "0 50|50 1|51 50"
  [[ $(samples_of tail.mkv) -eq $((101 * 1920)) ]] || fail "$(samples_of tail.mkv) samples"
  # The pop fills its frame's samples exactly: 1920 of them from sample 96000.
  lit=$(ffmpeg -v error -i tail.mkv -map 0:a -ac 1 -f s16le - | od -An -v -td2 -w2 |
    awk '$1 != 0 { if (!n) first = NR - 1; last = NR - 1; n++ } END { print first, last }')
  [[ $lit == "96000 97919" || $lit == "96001 97919" ]] || fail "the tail pop's samples: $lit"
  ;;
interrupt)
  # Ctrl-C while the master is made: exit 130, the partial file removed, nothing left.
  programme prog.mov 1920x1080 25 1 2 01:00:00:00 -c:v prores_ks -profile:v 3 -pix_fmt yuv422p10le
  "$tessaly" deliver --module "$module" prog.mov --out master.mov 2>err >/dev/null &
  pid=$!
  partials() { find . -name '*.partial'; }
  for _ in $(seq 200); do [[ -n $(partials) ]] && break; sleep 0.02; done
  [[ -n $(partials) ]] || fail "the master was not started"
  kill -INT "$pid"
  status=0
  wait "$pid" || status=$?
  [[ $status -eq 130 ]] || fail "exit $status after Ctrl-C: $(cat err)"
  expect_line "$(cat err)" "removed the unfinished"
  [[ ! -e master.mov && -z $(partials) ]] || fail "Ctrl-C left $(ls -A)"
  ;;
*)
  fail "no case $case"
  ;;
esac
echo "ok: $case"
