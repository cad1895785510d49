// tessaly check as scripts run it: the exit code, the text, the JSON, and
// one line why for every file it cannot measure.
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "tests/tessaly/check/check_program.h"
#include "tests/tessaly/check/leader_file_maker.h"
#include "tests/tessaly/peak_kilobytes.h"

namespace tessaly {
namespace {

namespace fs = std::filesystem;
using testing::LeaderFileRecipe;
using testing::PeakKilobytes;

using testing::Outcome;
using testing::Slurp;

// Each test gets its files through PathOf, which Make, Render and Check share, so one test can
// write a file under a short name and later name it again by the same call. Make writes from a
// recipe, Render runs the render command, and Check runs the command under test and returns its
// exit code and both outputs.
class CheckCommandTest : public testing::LeaderFileTest {
 protected:

  // The recipe is taken by value, so filling in the path leaves the caller's copy as it was and
  // one recipe can serve several files. The returned path goes into Check's command line without
  // quotes, so names must hold no spaces or shell characters.
  std::string Make(const std::string& name, LeaderFileRecipe recipe) {
    recipe.path = PathOf(name);
    testing::WriteLeaderFile(*session_, recipe);
    return recipe.path;
  }

  // FFV1 as tessaly writes it checks each slice, so that damage makes a frame undecodable.
  std::string Render(const std::string& name, const std::string& options) const {
    const std::string path = PathOf(name);
    // The options come after the fixed --rate and --size, and a caller may repeat one of these to
    // override it: the timecode test passes --rate 29.97 and expects the 2 at frame 270, which is
    // 9 s at 30 frames, not at 225.
    const std::string command = "'" TESSALY_PROGRAM "' render --module '" TALLY_MODULE_PATH "' --rate 25 --size 320x180 " +
                                options + " --out '" + path + "' >/dev/null";
    // An ASSERT cannot be used in a function that returns a value, so a failed render is recorded
    // here and the path is returned all the same. The checks that follow then fail too; the first
    // failure is the one to read.
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    return path;
  }

  // Killed after a minute: a check that hangs fails instead of stalling the suite.
  Outcome Check(const std::string& arguments) const {
    return testing::RunCommand("'" TESSALY_PROGRAM "' check --module '" TALLY_MODULE_PATH "' " + arguments, folder_.string());
  }

};

TEST_F(CheckCommandTest, AnInSyncLeaderExitsZeroWithItsSummary) {
  LeaderFileRecipe recipe;
  recipe.rate = {25, 1};
  const Outcome run = Check(Make("leader.mkv", recipe));
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_NE(run.out.find("leader found, its first frame at 0.000 s (frame 0)"), std::string::npos) << run.out;
  // The leading newline ties the match to the start of a line, and the two lines must follow each
  // other directly. At 25 frames a second a frame lasts 40 ms, hence the quarter frame of 10.0 ms.
  EXPECT_NE(run.out.find("\naudio in sync at the 2\nin sync: every blip within 10.0 ms (a quarter frame)\n"),
            std::string::npos)
      << run.out;
  EXPECT_EQ(run.err, "");
}

TEST_F(CheckCommandTest, AShiftedLeaderExitsOneUnlessTheToleranceAllowsIt) {
  LeaderFileRecipe recipe;
  recipe.rate = {25, 1};
  recipe.audioShift = 600;  // 12.5 ms, half as much again as a quarter frame
  const std::string path = Make("late.mkv", recipe);

  const Outcome text = Check(path);
  EXPECT_EQ(text.exitCode, 1) << text.err;
  // All seven numerals from 8 down to 2 carry a blip, and one shift of the whole sound moves them
  // together, so the count must be 7 of 7.
  EXPECT_NE(text.out.find("\naudio 12.5 ms late at the 2\nout of sync: 7 of 7 blips beyond 10.0 ms (a quarter frame)\n"),
            std::string::npos)
      << text.out;

  const Outcome json = Check("--json " + path);
  EXPECT_EQ(json.exitCode, 1) << json.err;
  const auto report = nlohmann::json::parse(json.out);
  EXPECT_FALSE(report.at("inSync").get<bool>());
  EXPECT_EQ(report.at("summary"), "audio 12.5 ms late at the 2");
  // This must stop the test on failure, because a loop over an empty list would pass without
  // comparing anything.
  ASSERT_EQ(report.at("blips").size(), 7u);
  for (const auto& blip : report.at("blips")) {
    EXPECT_NEAR(blip.at("offsetMs").get<double>(), 12.5, 0.01);
    EXPECT_NEAR(blip.at("offsetSamples").get<double>(), 600.0, 0.1);
    // 12.5 ms of a 40 ms frame is 0.3125 frames; the 600 samples above are the same offset at 48
    // samples a millisecond.
    EXPECT_NEAR(blip.at("offsetFrames").get<double>(), 0.3125, 1e-4);
    EXPECT_FALSE(blip.at("inTolerance").get<bool>());
  }
  // The numerals are listed in the order they appear, 8 first, so index 6 is the 2. It stands at 9
  // s, and 9 x 25 is frame 225; black follows on the very next frame.
  EXPECT_EQ(report.at("numerals").at(6).at("frame"), 225);
  EXPECT_EQ(report.at("blackAfterTwo").at("frame"), 226);

  // The tolerance is in milliseconds and replaces the quarter frame. 13 and 12 lie on either side
  // of the 12.5 ms shift, so the pair shows that the given value decides the exit code.
  EXPECT_EQ(Check("--tolerance 13 " + path).exitCode, 0);
  EXPECT_EQ(Check("--tolerance 12 " + path).exitCode, 1);
}

// Keeps the leading fraction of the file, so 0.7 drops the last three tenths of its bytes and
// leaves the start intact.
void Truncate(const std::string& path, double keep) {
  fs::resize_file(path, static_cast<std::uintmax_t>(static_cast<double>(fs::file_size(path)) * keep));
}

// Overwrites every seventh byte of the middle third, leaving the head and the tail alone. In a
// file of 900 bytes the writes fall at 300, 307 and so on up to 594. The seed is fixed, so the
// same file is damaged in the same way on each run.
void Damage(const std::string& path) {
  // Opening for both reading and writing keeps the contents; a stream opened for output alone
  // would empty the file before its size is taken.
  std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
  const auto size = static_cast<std::streamoff>(fs::file_size(path));
  std::uint32_t noise = 12345;
  for (std::streamoff at = size / 3; at < size * 2 / 3; at += 7) {
    noise = noise * 1664525u + 1013904223u;
    // The unsigned product wraps by definition, and the top byte is used because the low bits of
    // such a generator repeat after short periods.
    file.seekp(at);
    file.put(static_cast<char>(noise >> 24));
  }
}

TEST_F(CheckCommandTest, FilesWithoutAMeasurableLeaderExitTwoWithOneLineWhy) {
  LeaderFileRecipe leader;
  leader.rate = {25, 1};
  // The copies are taken after the rate is set, so all the variants run at 25 frames a second and
  // differ from the leader only in what is changed below.
  LeaderFileRecipe bars = leader;
  bars.leader = false;
  bars.leadInSeconds = 6;
  LeaderFileRecipe soundOnly = leader;
  soundOnly.videoEncoder = "";
  LeaderFileRecipe pictureOnly = leader;
  pictureOnly.audioEncoder = "";
  const std::string truncated = Make("truncated.mkv", leader);
  Truncate(truncated, 0.7);
  // The temporary stream closes at the end of the statement, so the text is on disk before check
  // reads it.
  std::ofstream(PathOf("notes.mov")) << "not a film\n";
  std::ofstream(PathOf("empty.mp4"));
  // Opening a FIFO that has no writer blocks the reader, so check has to look at the kind of file
  // before it opens it; otherwise this case would run into the time limit.
  ASSERT_EQ(mkfifo(PathOf("pipe.mov").c_str(), 0600), 0);
  fs::create_directory(PathOf("frames.mov"));

  struct Case {
    std::string arguments;
    std::string why;
  };
  // Building this table also writes the files, since the Make calls run as the rows are
  // initialized. Nothing creates missing.mkv. The last row asks for stream 0, which exists but is
  // not sound, and that reason must win over the missing 2.
  const Case cases[] = {
      {Make("bars.mkv", bars),             "no leader in the first minute of the picture"},
      {Make("sound.mkv", soundOnly),       "no video stream"},
      {Make("picture.mkv", pictureOnly),   "no audio stream"},
      {truncated,                          "the leader's 2 is not in the picture"},
      {PathOf("notes.mov"),                "not a media file that can be read"},
      {PathOf("empty.mp4"),                "not a media file that can be read"},
      {PathOf("missing.mkv"),              "not a media file that can be read"},
      {PathOf("pipe.mov"),                 "pipe.mov: a FIFO, not a media file"},
      {PathOf("frames.mov"),               "frames.mov: a directory, not a media file"},
      {"--audio-stream 0 " + truncated,    "stream 0 is not an audio stream"},
  };
  for (const Case& c : cases) {
    const Outcome run = Check(c.arguments);
    EXPECT_EQ(run.exitCode, 2) << c.arguments;
    EXPECT_NE(run.err.find(c.why), std::string::npos) << c.arguments << ": " << run.err;
    // Exactly one newline means one complete line: neither a second message nor an unfinished one.
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    EXPECT_EQ(run.out, "");
  }
}

TEST_F(CheckCommandTest, ADamagedFileEndsWithAnAnswer) {
  LeaderFileRecipe recipe;
  recipe.rate = {25, 1};
  recipe.videoEncoder = "libx264";
  const std::string path = Make("damaged.mkv", recipe);
  Damage(path);
  const Outcome run = Check(path);
  // Which answer comes out depends on what the damage hits, so each of the documented codes 0, 1
  // and 2 is accepted and only a code outside that range fails.
  EXPECT_GE(run.exitCode, 0) << "killed or crashed: " << run.err;
  EXPECT_LE(run.exitCode, 2) << run.err;
}

// What other tools make of a leader, through ffmpeg's command line.
struct RemadeCase {
  // Only a label for failure messages. Rows may share it: such a pair runs the same ffmpeg step
  // and looks for another part of the text or passes other options.
  const char* name;
  std::string ffmpeg;     // between the input and the output file
  std::string options;    // check's, before the file
  int exitCode;
  std::string expected;   // in check's text
};

TEST_F(CheckCommandTest, ReportsWhatOtherToolsMakeOfALeader) {
  const std::string leader = Render("leader.mkv", "--cue-all"), twoOnly = Render("two-only.mkv", "");
  // The noise filter's expression is evaluated for each packet and is 1 only for number 10, so one
  // frame is spoilt. It lies before the 8 at frame 75, so the numerals can still be measured.
  const RemadeCase cases[] = {
      {"frame 10 undecodable", "-c copy -bsf:v 'noise=amount=if(eq(n\\,10)\\,1\\,0)'", "", 0,
       "leader found, its first frame at 0.000 s (frame 0)\n"},
      {"frame 10 undecodable", "-c copy -bsf:v 'noise=amount=if(eq(n\\,10)\\,1\\,0)'", "", 0,
       "\n      2     225    9.000000  9.000000       1     +0.000      +0.0   +0.000\n"},
      {"one channel, no layout", "-c:v copy -c:a pcm_s16le -ch_layout 1c", "", 0,
       "\naudio: stream 1, pcm_s16le, 48000 Hz, mono\n"},
      {"two channels, no layout", "-filter_complex '[0:a]pan=2c|c0=c0|c1=c0[a]' -map 0:v -map '[a]' -c:v copy -c:a pcm_s16le",
       "", 0, "\naudio: stream 1, pcm_s16le, 48000 Hz, 2 channels\n"},
      // The second sound is silent and flagged as the one to play.
      {"default second sound", "-f lavfi -i anullsrc=r=48000:cl=mono -t 11 -map 0:v -map 0:a -map 1:a -c:v copy -c:a flac "
       "-disposition:a:0 0 -disposition:a:1 default", "", 0, "\naudio: stream 1, flac, 48000 Hz, stereo\n"},
      {"default second sound", "-f lavfi -i anullsrc=r=48000:cl=mono -t 11 -map 0:v -map 0:a -map 1:a -c:v copy -c:a flac "
       "-disposition:a:0 0 -disposition:a:1 default", "--audio-stream 2", 2, ""},
  };
  for (const RemadeCase& c : cases) {
    // Each row reuses this name, which is why ffmpeg is given -y to overwrite it.
    const std::string remade = PathOf("remade.mkv");
    const std::string command = "ffmpeg -nostdin -hide_banner -loglevel error -y -i '" + leader + "' " + c.ffmpeg + " '" +
                                remade + "'";
    // Going on after a failed ffmpeg run could check the previous row's file, so the test stops
    // here.
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    const Outcome run = Check(c.options + " " + remade);
    EXPECT_EQ(run.exitCode, c.exitCode) << c.name << ": " << run.err;
    EXPECT_NE(run.out.find(c.expected), std::string::npos) << c.name << ": " << run.out;
  }

  // With only the 2 marked, the other numerals are in the table without a blip.
  const Outcome run = Check(twoOnly);
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_NE(run.out.find("\n      8      75    3.000000   no blip\n      7     100    4.000000   no blip\n"
                         "      6     125    5.000000   no blip\n      5     150    6.000000   no blip\n"
                         "      4     175    7.000000   no blip\n      3     200    8.000000   no blip\n"
                         "      2     225    9.000000  9.000000       1     +0.000      +0.0   +0.000\n"),
            std::string::npos)
      << run.out;
}

// The file's own timecode, whichever way it carries it, places the 2 and the
// first frame of action; a 2 that is not 2 s of timecode before the leader's
// end is named.
TEST_F(CheckCommandTest, PlacesTheTwoAndTheActionByTheFilesTimecode) {
  struct Case {
    const char* name;
    std::string render;  // tessaly's options, after --rate 25
    std::string remux;   // ffmpeg's, copying the streams; empty: the file as rendered
    std::string expected;
  };
  const std::string kOnTwoSeconds = "the 2 is not 2 s before";
  // The expected places follow from counting frames. At 29.97 the 2 is at 9 x 30 = 270 and the
  // action 60 frames on; drop-frame skips no numbers on entering minute 60, as it is a multiple of
  // ten. At 12.5 timecode counts 13 frames to the second, so 25 frames before 01:00:00:00 is
  // 00:59:58:01.
  const Case cases[] = {
      {"tc.mov", "", "",
       "timecode: 00:59:49:00 at the file's first frame\n"
       "the 2 at 00:59:58:00 (frame 225); the first frame of action, 2 s after it, at 01:00:00:00 (frame 275)\n"},
      {"tc.mkv", "--timecode 09:59:49:10", "",
       "timecode: 09:59:49:10 at the file's first frame\n"
       "the 2 at 09:59:58:10 (frame 225); the first frame of action, 2 s after it, at 10:00:00:10 (frame 275)\n"},
      {"df.mp4", "--rate 29.97 --timecode '00:59:49;00'", "",
       "timecode: 00:59:49;00 at the file's first frame\n"
       "the 2 at 00:59:58;00 (frame 270); the first frame of action, 2 s after it, at 01:00:00;00 (frame 330)\n"},
      // Another tool's timecode on the whole file.
      {"global.mkv", "", "-map_metadata -1 -map_metadata:s:v -1 -timecode 10:00:00:00",
       "timecode: 10:00:00:00 at the file's first frame\n"
       "the 2 at 10:00:09:00 (frame 225); the first frame of action, 2 s after it, at 10:00:11:00 (frame 275)\n"},
      {"none.mkv", "", "-map_metadata -1 -map_metadata:s:v -1",
       "timecode: none in the file\n"
       "the 2 at frame 225; the first frame of action, 2 s after it, at frame 275\n"},
      {"drop-at-25.mkv", "", "-map_metadata -1 -map_metadata:s:v -1 -metadata:s:v timecode='00:59:49;00'",
       "timecode: the file's 00:59:49;00 is none at 25: drop-frame (';' before the frames) is for 29.97 and 59.94, not 25\n"},
      // At 12.5 frames a second the leader's 11 s are 138 frames, its 2 s
      // after the 2 are 25 and two seconds of timecode 26.
      {"slow.mkv", "--rate 12.5", "",
       "the 2 at 00:59:58:01 (frame 113); the first frame of action, 2 s after it, at 01:00:00:01 (frame 139)\n"
       "the 2 is not 2 s before the frame after the leader, 01:00:00:00 (frame 138)\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string path = Render(c.name, c.render);
    if (!c.remux.empty()) {
      // ffmpeg cannot write onto its own input, so the copy gets a prefix; keeping the rest of the
      // name keeps the extension that selects the container.
      const std::string remuxed = PathOf(std::string("remuxed-") + c.name);
      const std::string command = "ffmpeg -nostdin -hide_banner -loglevel error -y -i '" + path + "' -map 0 -c copy " +
                                  c.remux + " '" + remuxed + "'";
      ASSERT_EQ(std::system(command.c_str()), 0) << command;
      path = remuxed;
    }
    const Outcome run = Check(path);
    // Timecode is only reported: even a row whose timecode is invalid at its rate, or whose 2 is
    // misplaced, exits 0 while the sound is in sync.
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find(c.expected), std::string::npos) << run.out;
    // Rows that do not expect the remark must not get it, so a warning given for a correctly
    // placed 2 fails as well.
    if (c.expected.find(kOnTwoSeconds) == std::string::npos) {
      EXPECT_EQ(run.out.find(kOnTwoSeconds), std::string::npos) << run.out;
    }
  }
  // Reads the file the loop left behind; that row has no remux step, so the rendered file itself
  // carries the timecode.
  const Outcome json = Check("--json " + PathOf("df.mp4"));
  // The value is copied out because the parsed document is a temporary that is gone after this
  // statement.
  const nlohmann::json timecode = nlohmann::json::parse(json.out).at("timecode");
  EXPECT_EQ(timecode.at("file"), "00:59:49;00");
  EXPECT_EQ(timecode.at("dropFrame"), true);
  EXPECT_EQ(timecode.at("two").at("timecode"), "00:59:58;00");
  EXPECT_EQ(timecode.at("firstFrameOfAction").at("frame"), 330);
  EXPECT_EQ(timecode.at("firstFrameOfAction").at("timecode"), "01:00:00;00");
  EXPECT_EQ(timecode.at("twoSecondsBeforeAction"), true);
}

TEST_F(CheckCommandTest, AHugePictureIsCheckedInBoundedMemory) {
  const std::string huge = PathOf("huge.mkv");
  const std::string make = "ffmpeg -nostdin -hide_banner -loglevel error -y -f lavfi -i color=gray:size=12000x12000:rate=25 "
                           "-f lavfi -i sine=r=48000 -t 0.12 -c:v libx264 -preset ultrafast -threads 2 -pix_fmt yuv420p "
                           "-c:a flac '" + huge + "'";
  ASSERT_EQ(std::system(make.c_str()), 0) << make;
  // One picture of 12000 x 12000 in yuv420p takes 216,000,000 bytes, and 0.12 s at 25 makes three
  // of them. The limit of 1 GiB below leaves room for fewer than five such pictures, so memory
  // that grows by several copies of a frame shows up.
  const long peak = PeakKilobytes({TESSALY_PROGRAM, "check", "--module", TALLY_MODULE_PATH, huge}, PathOf("err"));
  EXPECT_EQ(Slurp(PathOf("err")), "tessaly: " + huge + ": no leader in the first minute of the picture, nor by a pop in the first 10:00 of the sound\n");
  // Without this, a peak reported as zero or negative would satisfy the upper limit.
  EXPECT_GT(peak, 0);
  EXPECT_LT(peak, 1L << 20) << "kilobytes at the peak";
}

}  // namespace
}  // namespace tessaly
