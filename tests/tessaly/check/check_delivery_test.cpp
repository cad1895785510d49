// tessaly check on files as post houses hand them over: a head of bars,
// tone and a slate before the leader, minutes in.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>

#include "tests/tessaly/check/check_program.h"

namespace tessaly {
namespace {

using testing::Outcome;

class CheckDeliveryTest : public testing::CheckProgramTest {
 protected:
  // A delivery head from 00:58:00:00 at 25 fps, 320x180: 99 s of bars and
  // 1 kHz tone, 8 s of a grey slate, 2 s of black, the leader at 109 s (its
  // first frame at 00:59:49:00), then 5 s of programme.
  std::string MakeHead(const std::string& name, const std::string& leader) const {
    const std::string stereo = "aformat=sample_fmts=fltp:channel_layouts=stereo:sample_rates=48000";
    Ffmpeg("-f lavfi -i smptebars=size=320x180:rate=25:duration=99 -f lavfi -i sine=f=1000:r=48000:duration=99 "
           "-f lavfi -i color=c=0xd0d0d0:size=320x180:rate=25:duration=8 -f lavfi -i anullsrc=r=48000:cl=stereo "
           "-f lavfi -i color=c=black:size=320x180:rate=25:duration=2 -i '" + leader + "' "
           "-f lavfi -i testsrc=size=320x180:rate=25:duration=5 -filter_complex '"
           "[1:a]" + stereo + "[tone];[3:a]atrim=duration=8," + stereo + "[slate];[3:a]atrim=duration=2," + stereo + "[black];"
           "[5:a]" + stereo + "[leader];[3:a]atrim=duration=5," + stereo + "[programme];"
           "[0:v]format=yuv444p[v0];[2:v]format=yuv444p[v1];[4:v]format=yuv444p[v2];[5:v]format=yuv444p[v3];[6:v]format=yuv444p[v4];"
           "[v0][tone][v1][slate][v2][black][v3][leader][v4][programme]concat=n=5:v=1:a=1[v][a]' "
           "-map '[v]' -map '[a]' -c:v ffv1 -c:a flac -timecode 00:58:00:00 '" + name + "'");
    return name;
  }
};

TEST_F(CheckDeliveryTest, FindsTheLeaderOfATwoMinuteHeadByItsPop) {
  const std::string leader = Render("leader.mkv");
  const std::string head = MakeHead("head.mkv", leader);
  Ffmpeg("-i head.mkv -af adelay=20:all=1 -c:v copy -c:a flac late.mkv");
  struct Case {
    std::string arguments;
    int exitCode;
    std::vector<std::string> lines;
  };
  const std::string found = "head.mkv: leader found, its first frame at 109.000 s (frame 2725)";
  const std::string two = "      2    2950  118.000000 118.000000       1     +0.000      +0.0   +0.000";
  const std::string timecode = "the 2 at 00:59:58:00 (frame 2950); the first frame of action, 2 s after it, at 01:00:00:00 (frame 3000)";
  const Case cases[] = {
      {"head.mkv",               0, {found, two, timecode, "in sync: every blip within 10.0 ms (a quarter frame)"}},
      {"--within 2m head.mkv",   0, {found, two}},
      {"--within 1:50 head.mkv", 0, {found}},
      {"--within all head.mkv",  0, {found}},
      {"late.mkv",               1, {"      2    2950  118.000000 118.020000       1    +20.000    +960.0   +0.500",
                                     "audio 20.0 ms late at the 2", "out of sync: 1 of 1 blips beyond 10.0 ms (a quarter frame)"}},
  };
  for (const Case& c : cases) {
    const Outcome run = Check(c.arguments);
    EXPECT_EQ(run.exitCode, c.exitCode) << c.arguments << ": " << run.err;
    for (const std::string& line : c.lines) EXPECT_NE(run.out.find(line + "\n"), std::string::npos) << c.arguments << ": " << run.out;
  }
  // Not as far as the leader: nothing found, and the line says how far it looked.
  const Outcome shorter = Check("--within 90 head.mkv");
  EXPECT_EQ(shorter.exitCode, 2);
  EXPECT_EQ(shorter.err, "tessaly: head.mkv: no leader in the first minute of the picture, nor by a pop in the first 1:30 of the sound\n");
  const Outcome wrong = Check("--within soon head.mkv");
  EXPECT_EQ(wrong.exitCode, 2);
  EXPECT_NE(wrong.err.find("--within"), std::string::npos) << wrong.err;
  EXPECT_EQ(wrong.out, "");
}

// Every audio stream is looked at, the default-flagged first: the report
// measures the first whose blips sound, and says what each other one holds.
TEST_F(CheckDeliveryTest, MeasuresEveryAudioStream) {
  Render("leader.mkv");
  // The leader's sound on the second stream only; the first is silent and flagged to play.
  Ffmpeg("-i leader.mkv -f lavfi -i anullsrc=r=48000:cl=stereo -t 11 -map 0:v -map 1:a -map 0:a -c:v copy -c:a flac "
         "-disposition:a:0 default -disposition:a:1 0 second.mkv");
  // On both, the second 20 ms late.
  Ffmpeg("-i leader.mkv -filter_complex '[0:a]adelay=20:all=1[late]' -map 0:v -map 0:a -map '[late]' -c:v copy -c:a flac "
         "apart.mkv");
  struct Case {
    std::string arguments;
    int exitCode;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"second.mkv", 0, {"audio: stream 2, flac, 48000 Hz, stereo", "in sync: every blip within 10.0 ms (a quarter frame)",
                         "audio stream 1 (flac, 48000 Hz, stereo): no cue blip sounds near the leader's numerals",
                         "the audio streams disagree at the 2: stream 2 +0.000 ms, stream 1 none"}},
      {"apart.mkv", 0, {"audio: stream 1, flac, 48000 Hz, stereo", "audio in sync at the 2",
                        "audio stream 2 (flac, 48000 Hz, stereo): audio 20.0 ms late at the 2",
                        "the audio streams disagree at the 2: stream 1 +0.000 ms, stream 2 +20.000 ms"}},
      {"--audio-stream 2 apart.mkv", 1, {"audio: stream 2, flac, 48000 Hz, stereo", "audio 20.0 ms late at the 2"}},
      {"--audio-stream 1 second.mkv", 2, {}},
  };
  for (const Case& c : cases) {
    const Outcome run = Check(c.arguments);
    EXPECT_EQ(run.exitCode, c.exitCode) << c.arguments << ": " << run.err;
    for (const std::string& line : c.lines) EXPECT_NE(run.out.find(line + "\n"), std::string::npos) << c.arguments << ": " << run.out;
  }
  EXPECT_EQ(Check("--audio-stream 2 apart.mkv").out.find("audio stream 1"), std::string::npos) << "one stream asked for";
  const Outcome json = Check("--json apart.mkv");
  const nlohmann::json streams = nlohmann::json::parse(json.out).at("audioStreams");
  ASSERT_EQ(streams.size(), 2u);
  EXPECT_EQ(streams[0].at("stream"), 1);
  EXPECT_EQ(streams[0].at("used"), true);
  EXPECT_NEAR(streams[0].at("offsetMsAtTwo").get<double>(), 0.0, 0.01);
  EXPECT_EQ(streams[1].at("stream"), 2);
  EXPECT_EQ(streams[1].at("used"), false);
  EXPECT_NEAR(streams[1].at("offsetMsAtTwo").get<double>(), 20.0, 0.01);
  EXPECT_EQ(streams[1].at("inSync"), false);
}

// Another maker's leader as an ffmpeg recipe makes one: black at 25 fps, a
// white flash frame at 9 s (frame 225) if asked for, a 40 ms 1 kHz pop at
// `popAt` seconds, and the timecode 00:59:49:00 if asked for, so that the
// frame 2 s before the hour is the flash frame.
struct PopRecipe {
  const char* name;
  bool flash;
  double popAt;
  std::string timecode;  // of the file's first frame; none where empty
  std::string options;   // check's
  int exitCode;
  std::vector<std::string> lines;  // in check's text; one line of errors when it exits 2
};

TEST_F(CheckDeliveryTest, JudgesAnotherMakersPopByItsFlashFrameAndTheTimecode) {
  const std::string flashLine = "flash frame: frame 225 at 9.000000 s (00:59:58:00): pop ";
  const std::string byTimecode = "timecode: the first frame of action at 01:00:00:00 (the hour after the pop); "
                                 "2 s before it frame 225 at 9.000000 s (00:59:58:00): pop ";
  const PopRecipe recipes[] = {
      {"flash.mkv", true, 9.0, "00:59:49:00", "", 0,
       {"flash.mkv: a pop, not this module's leader: 1000 Hz at 9.000000 s (sample 432000.0), channel 1, -6.0 dBFS",
        flashLine + "+0.000 ms, +0.0 samples, +0.000 frames", byTimecode + "+0.000 ms, +0.0 samples, +0.000 frames",
        "audio in sync at the flash frame", "in sync: the pop within 10.0 ms (a quarter frame) of the flash frame"}},
      {"late.mkv", true, 9.02, "00:59:49:00", "", 1,
       {flashLine + "+20.000 ms, +960.0 samples, +0.500 frames", "audio 20.0 ms late at the flash frame",
        "out of sync: the pop beyond 10.0 ms (a quarter frame) of the flash frame"}},
      {"no-flash.mkv", false, 9.0, "00:59:49:00", "", 0,
       {"flash frame: none at the pop", byTimecode + "+0.000 ms, +0.0 samples, +0.000 frames",
        "audio in sync at the frame 2 s before the first frame of action"}},
      {"early.mkv", false, 9.0, "00:59:49:00", "--first-frame 01:00:00:05", 1,
       {"timecode: the first frame of action at 01:00:00:05 (--first-frame); 2 s before it frame 230 at 9.200000 s "
        "(00:59:58:05): pop -200.000 ms, -9600.0 samples, -5.000 frames",
        "audio 200.0 ms early at the frame 2 s before the first frame of action"}},
      {"bare.mkv", false, 9.0, "", "", 2,
       {"tessaly: bare.mkv: a pop, but neither a flash frame at it nor a timecode to place it by"}},
      {"bare-given.mkv", false, 9.0, "", "--first-frame 01:00:00:00", 2,
       {"tessaly: bare-given.mkv: a pop, but no flash frame at it, and --first-frame needs the file's timecode to place it by"}},
      // Nine seconds after the hour: the next hour is an hour away, no 2 of it.
      {"after-hour.mkv", false, 9.0, "01:00:00:00", "", 2,
       {"tessaly: after-hour.mkv: a pop, but no flash frame at it, and it is not 2 s before an hour of the file's "
        "timecode (--first-frame names the first frame of action)"}},
  };
  for (const PopRecipe& r : recipes) {
    SCOPED_TRACE(r.name);
    const std::string flash = r.flash ? ",drawbox=enable='eq(n\\,225)':c=white:t=fill" : "";
    const std::string pop = std::to_string(r.popAt);
    Ffmpeg("-f lavfi -i \"color=black:s=320x180:r=25:d=12" + flash + "\" -f lavfi -i \"aevalsrc='if(between(t\\," + pop +
           "\\," + pop + "+0.04)\\,0.5*sin(2*PI*1000*(t-" + pop + "))\\,0)':s=48000:d=12\" -c:v ffv1 -c:a flac " +
           (r.timecode.empty() ? "" : "-timecode " + r.timecode + " ") + r.name);
    const Outcome run = Check(r.options + " " + r.name);
    EXPECT_EQ(run.exitCode, r.exitCode) << run.err;
    const std::string& said = r.exitCode == 2 ? run.err : run.out;
    for (const std::string& line : r.lines) EXPECT_NE(said.find(line + "\n"), std::string::npos) << said;
  }
  const nlohmann::json json = nlohmann::json::parse(Check("--json late.mkv").out);
  EXPECT_EQ(json.at("leader").at("kind"), "pop");
  EXPECT_EQ(json.at("leader").at("judgedBy"), "flash");
  EXPECT_EQ(json.at("flash").at("frame"), 225);
  EXPECT_NEAR(json.at("flash").at("offsetMs").get<double>(), 20.0, 0.01);
  EXPECT_NEAR(json.at("timecode").at("two").at("offsetMs").get<double>(), 20.0, 0.01);
  EXPECT_EQ(json.at("inSync"), false);
}

// MLT's counting leader, where Debian's melt is installed: its 2 pop two
// seconds before its last frame (frame 300, 12 s in), which a timecode of
// 00:59:48:00 puts at 01:00:00:00.
TEST_F(CheckDeliveryTest, JudgesMeltsCountingLeaderByTheTimecode) {
  if (std::system("command -v melt >/dev/null 2>&1") != 0) GTEST_SKIP() << "melt is not installed: its count leader is not checked";
  ASSERT_EQ(std::system(("cd '" + folder_.string() + "' && melt -quiet count: out=300 sound=2pop -consumer avformat:count.mkv "
                         "vcodec=ffv1 acodec=flac width=320 height=180 frame_rate_num=25 frame_rate_den=1 >/dev/null 2>&1")
                            .c_str()),
            0);
  Ffmpeg("-i count.mkv -map 0 -c copy -timecode 00:59:48:00 count-tc.mkv");
  const Outcome run = Check("count-tc.mkv");
  EXPECT_EQ(run.exitCode, 0) << run.err;
  for (const std::string line : {"count-tc.mkv: a pop, not this module's leader: 1000 Hz at 10.000000 s (sample 480000.0)",
                                 "timecode: the first frame of action at 01:00:00:00 (the hour after the pop); 2 s before it "
                                 "frame 250 at 10.000000 s (00:59:58:00): pop +0.000 ms, +0.0 samples, +0.000 frames",
                                 "audio in sync at the frame 2 s before the first frame of action"})
    EXPECT_NE(run.out.find(line), std::string::npos) << run.out;
}

// The leader, 30 s of programme (frames 275 to 1024), then 4 s of black
// whose sound pops at `popAt` seconds into it: at 2 s, the frame that starts
// 2 s after the last frame of action ends (frame 1075, 43 s in), and a
// white flash frame at `flashAt` seconds into it (none when negative).
struct TailCase {
  const char* name;
  double popAt;
  double flashAt;
  std::string options;  // check's
  int exitCode;
  std::vector<std::string> lines;
};

TEST_F(CheckDeliveryTest, MeasuresTheTailPopAndTheDriftFromTheHead) {
  Render("leader.mkv");
  const std::string tailOn = "the last frame of action frame 1024 (before the black run the pop sounds in), 2 s after it frame 1075 at "
                             "43.000000 s (01:00:32:00): pop ";
  const TailCase cases[] = {
      {"tail.mkv", 2.0, -1, "", 0,
       {"tail: a pop at 43.000000 s (sample 2064000.0), channel 1; " + tailOn + "+0.000 ms, +0.0 samples, +0.000 frames",
        "head +0.0 ms, tail +0.0 ms: no drift over 0:34", "tail in sync: the pop within 10.0 ms (a quarter frame)"}},
      // The sound has drifted 40 ms late by the tail.
      {"drift.mkv", 2.04, -1, "", 1,
       {"tail: a pop at 43.040000 s (sample 2065920.0), channel 1; " + tailOn + "+40.000 ms, +1920.0 samples, +1.000 frames",
        "head +0.0 ms, tail +40.0 ms: the sound drifts 40.0 ms over 0:34", "tail out of sync: the pop beyond 10.0 ms (a quarter frame)",
        "in sync: every blip within 10.0 ms (a quarter frame)"}},
      // The last frame named: one frame earlier than the black run says, so the pop is a frame late.
      {"named.mkv", 2.0, -1, "--last-frame 01:00:29:23", 1,
       {"the last frame of action frame 1023 (--last-frame), 2 s after it frame 1074 at 42.960000 s (01:00:31:24): pop +40.000 ms, +1920.0 samples, +1.000 frames",
        "head +0.0 ms, tail +40.0 ms: the sound drifts 40.0 ms over 0:34"}},
      // The pop on a flash frame: the flash is part of the black run, and the pop is judged by it.
      {"flash.mkv", 2.0, 2.0, "", 0,
       {"tail: a pop at 43.000000 s (sample 2064000.0), channel 1; " + tailOn + "+0.000 ms, +0.0 samples, +0.000 frames",
        "tail flash frame: frame 1075 at 43.000000 s (01:00:32:00): pop +0.000 ms, +0.0 samples, +0.000 frames",
        "head +0.0 ms, tail +0.0 ms: no drift over 0:34", "tail in sync: the pop within 10.0 ms (a quarter frame)"}},
      // A frame early, the sound in the black before the flash.
      {"early-flash.mkv", 1.96, 2.0, "", 1,
       {"tail flash frame: frame 1075 at 43.000000 s (01:00:32:00): pop -40.000 ms, -1920.0 samples, -1.000 frames",
        "tail out of sync: the pop beyond 10.0 ms (a quarter frame)"}},
      // Pop and flash together a frame after the 2 s: in sync by the flash the pop is judged against.
      {"late-flash.mkv", 2.04, 2.04, "", 0,
       {"tail: a pop at 43.040000 s (sample 2065920.0), channel 1; " + tailOn + "+40.000 ms, +1920.0 samples, +1.000 frames",
        "tail flash frame: frame 1076 at 43.040000 s (01:00:32:01): pop +0.000 ms, +0.0 samples, +0.000 frames",
        "head +0.0 ms, tail +0.0 ms: no drift over 0:34", "tail in sync: the pop within 10.0 ms (a quarter frame)"}},
  };
  for (const TailCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string pop = std::to_string(c.popAt);
    const std::string stereo = "aformat=sample_fmts=fltp:channel_layouts=stereo";
    const std::string flash = c.flashAt < 0 ? std::string()
                                            : ",drawbox=c=white:t=fill:enable=eq(n\\," + std::to_string(std::lround(c.flashAt * 25)) + ")";
    Ffmpeg("-i leader.mkv -f lavfi -i testsrc=size=320x180:rate=25:duration=30 -f lavfi -i anullsrc=r=48000:cl=stereo "
           "-f lavfi -i color=c=black:size=320x180:rate=25:duration=4 "
           "-f lavfi -i \"aevalsrc='if(between(t\\," + pop + "\\," + pop + "+0.04)\\,0.5*sin(2*PI*1000*(t-" + pop +
           "))\\,0)':s=48000:c=stereo:d=4\" -filter_complex '[0:v]format=yuv444p[v0];[1:v]format=yuv444p[v1];[3:v]format=yuv444p" + flash + "[v2];"
           "[0:a]" + stereo + "[a0];[2:a]atrim=duration=30," + stereo + "[a1];[4:a]" + stereo + "[a2];"
           "[v0][a0][v1][a1][v2][a2]concat=n=3:v=1:a=1[v][a]' -map '[v]' -map '[a]' -c:v ffv1 -c:a flac -timecode 00:59:49:00 " +
           c.name);
    const Outcome run = Check(c.options + " " + c.name);
    EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
    for (const std::string& line : c.lines) EXPECT_NE(run.out.find(line + "\n"), std::string::npos) << run.out;
  }
  const Outcome drift = Check("--json drift.mkv");
  EXPECT_EQ(drift.exitCode, 1) << "the head in sync, the tail not";
  const nlohmann::json json = nlohmann::json::parse(drift.out);
  EXPECT_EQ(json.at("inSync"), true) << "the head";
  EXPECT_EQ(json.at("tail").at("inSync"), false);
  EXPECT_EQ(json.at("inSyncHeadAndTail"), false);
  EXPECT_EQ(json.at("tail").at("lastFrameOfAction"), 1024);
  EXPECT_EQ(json.at("tail").at("frame").at("frame"), 1075);
  EXPECT_NEAR(json.at("tail").at("drift").at("ms").get<double>(), 40.0, 0.01);
  EXPECT_NEAR(json.at("tail").at("drift").at("samples").get<double>(), 1920.0, 0.5);
  EXPECT_TRUE(json.at("tail").at("flash").is_null());
  const nlohmann::json flash = nlohmann::json::parse(Check("--json late-flash.mkv").out).at("tail");
  EXPECT_EQ(flash.at("judgedBy"), "flash");
  EXPECT_EQ(flash.at("flash").at("frame"), 1076);
  EXPECT_NEAR(flash.at("frame").at("offsetMs").get<double>(), 40.0, 0.01);
  EXPECT_NEAR(flash.at("drift").at("ms").get<double>(), 0.0, 0.01);
  EXPECT_EQ(flash.at("inSync"), true);
}

}  // namespace
}  // namespace tessaly
