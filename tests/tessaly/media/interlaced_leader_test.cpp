// Interlaced leader files (--fields, or --like an interlaced programme),
// read back through libav and mediainfo: each frame woven from the module's
// pictures at its two field instants, coded as interlaced pictures and
// flagged so by codec and container, and checked in sync by tessaly check.
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "tests/tessaly/media/programme_files.h"
#include "tests/tessaly/media/read_back.h"

namespace tessaly {
namespace {

namespace fs = std::filesystem;
using testing::Picture;
using testing::ReadVideoOf;

class InterlacedLeader : public testing::RenderedLeaderSuite<InterlacedLeader> {};

// Rows y of a, from y = first in steps of two, against the same rows of b, in every plane.
bool SameRows(const Picture& a, const Picture& b, int first) {
  for (int plane = 0; plane < 3; ++plane)
    for (int y = first; y < a.height; y += 2)
      for (int x = 0; x < a.width; ++x)
        if (a.Sample(plane, x, y) != b.Sample(plane, x, y)) return false;
  return true;
}

// Lossless files: frame k of the interlaced leader at a rate holds, in its
// first field's rows, frame 2k of the progressive leader at twice that rate
// (the same instant), and in the other rows frame 2k + 1, half a frame later.
TEST_F(InterlacedLeader, EachFrameIsWovenFromThePicturesAtItsTwoFieldInstants) {
  struct Case {
    const char* rate;
    const char* doubled;
    const char* fields;
    int firstFieldRow;    // 0: the top field's rows, 1: the bottom field's
    const char* options;  // of both leaders: an HDR leader's levels are mapped field by field too
  };
  const Case cases[] = {
      {"25",         "50",         "tff", 0, ""},
      {"30000/1001", "60000/1001", "bff", 1, ""},
      {"25",         "50",         "bff", 1, "--hdr hlg"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.fields) + " at " + c.rate + " " + c.options);
    const auto all = [](int) { return true; };
    const std::string both = std::string("--size 192x108 ") + c.options + " --rate ";
    const std::vector<Picture> woven =
        ReadVideoOf(Rendered("woven.mkv", both + c.rate + " --fields " + c.fields), all).pictures;
    const std::vector<Picture> fields = ReadVideoOf(Rendered("fields.mkv", both + c.doubled), all).pictures;
    ASSERT_GT(woven.size(), 200u);
    ASSERT_EQ(fields.size(), 2 * woven.size());
    int moving = 0;  // frames whose two fields show different pictures
    for (std::size_t k = 0; k < woven.size(); ++k) {
      SCOPED_TRACE("frame " + std::to_string(k));
      ASSERT_TRUE(SameRows(woven[k], fields[2 * k], c.firstFieldRow));
      ASSERT_TRUE(SameRows(woven[k], fields[2 * k + 1], 1 - c.firstFieldRow));
      moving += SameRows(fields[2 * k], fields[2 * k + 1], 1 - c.firstFieldRow) ? 0 : 1;
    }
    // The sweep moves between fields on most frames of the count.
    EXPECT_GT(moving, static_cast<int>(woven.size()) / 2);
  }
}

// Every container: the decoded pictures interlaced with the order asked for
// (the codec's flag), the stream's field order (the container's, or for
// H.264 the stream's own) and mediainfo's scan type and order; and the
// leader found in sync by tessaly check.
TEST_F(InterlacedLeader, IsCodedAndFlaggedInterlacedInEveryContainerAndChecksInSync) {
  struct Case {
    const char* name;
    const char* options;
    bool topFirst;
    const char* scanType;  // mediainfo's
    // Whether libavformat reads the order: the QuickTime muxer writes DNx's own atoms, no field atom.
    bool orderRead;
  };
  const Case cases[] = {
      {"tff.mov",     "--size 192x108 --fields tff",                           true,  "Interlaced", true},
      {"bff.mov",     "--size pal --fields bff",                               false, "Interlaced", true},
      {"tff.mp4",     "--size 192x108 --fields tff",                           true,  "MBAFF",      true},
      {"bff.mp4",     "--size 192x108 --fields bff",                           false, "MBAFF",      true},
      {"tff.mkv",     "--size 192x108 --fields tff",                           true,  "Interlaced", true},
      {"bff.mkv",     "--size 192x108 --fields bff",                           false, "Interlaced", true},
      {"tff.mxf",     "--size 1080p --rate 25 --fields tff",                   true,  "Interlaced", true},
      {"dnx-bff.mov", "--size 1080p --rate 30000/1001 --fields bff --codec dnxhr", false, "Interlaced", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path path = Rendered(c.name, c.options);
    const testing::ReadVideo read = ReadVideoOf(path, [](int n) { return n < 3; });
    ASSERT_EQ(read.pictures.size(), 3u);
    for (const Picture& picture : read.pictures) {
      EXPECT_TRUE(picture.interlaced);
      EXPECT_EQ(picture.topFieldFirst, c.topFirst);
    }
    if (c.orderRead) {
      EXPECT_EQ(read.fieldOrder, c.topFirst ? AV_FIELD_TT : AV_FIELD_BB);
    }
    EXPECT_EQ(testing::MediaInfo(path, "Video;%ScanType%|%ScanOrder%"),
              std::string(c.scanType) + "|" + (c.topFirst ? "TFF" : "BFF"));
    // No field flag over frames the codec calls progressive.
    EXPECT_NE(testing::MediaInfo(path, "Video;%ScanType_Original%"), "Progressive");
    const testing::Ran checked = testing::RunIn(folder_, std::string(TESSALY_PATH) + " check --module " +
                                                             TALLY_MODULE_PATH + " " + path.string());
    EXPECT_EQ(checked.exitCode, 0) << checked.errors;
  }
}

// --like an interlaced programme weaves the leader in the order it shows
// its fields, in its own codec; a --fields after --like wins.
TEST_F(InterlacedLeader, TakesAnInterlacedProgrammesFieldOrder) {
  struct Case {
    const char* programme;
    const char* picture;
    const char* options;
    const char* like;  // render's options
    const char* leader;
    AVFieldOrder order;
  };
  const Case cases[] = {
      {"i25.mov", "testsrc2=size=1920x1080:rate=25:duration=1",
       "-c:v prores_ks -profile:v 3 -flags +ildct -field_order tt -top 1 -c:a pcm_s24le", "--out i25-leader --like i25.mov",
       "i25-leader.mov", AV_FIELD_TT},
      {"i2997.mp4", "testsrc2=size=1920x1080:rate=30000/1001:duration=1",
       "-c:v libx264 -preset ultrafast -flags +ildct -x264-params tff=1 -field_order tt -c:a aac", "--out i2997-leader --like i2997.mp4",
       "i2997-leader.mp4", AV_FIELD_TT},
      {"pal.mov", "testsrc2=size=720x576:rate=25:duration=1",
       "-vf setsar=16/15 -c:v prores_ks -flags +ildct -field_order bb -top 0 -c:a pcm_s24le", "--out pal-leader --like pal.mov",
       "pal-leader.mov", AV_FIELD_BB},
      {"i25.mxf", "testsrc2=size=1920x1080:rate=25:duration=1",
       "-c:v dnxhd -b:v 120M -flags +ildct -field_order tt -top 1 -c:a pcm_s24le", "--out i25-leader --like i25.mxf",
       "i25-leader.mxf", AV_FIELD_TT},
      {"i25.mov", nullptr, nullptr, "--out p25-leader --like i25.mov --fields progressive", "p25-leader.mov",
       AV_FIELD_PROGRESSIVE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.like));
    if (c.picture != nullptr) testing::MakeProgramme(folder_, c.programme, c.picture, c.options);
    const testing::Ran ran = Render(c.like);
    ASSERT_EQ(ran.exitCode, 0) << ran.errors;
    const bool interlaced = c.order != AV_FIELD_PROGRESSIVE;
    EXPECT_NE(ran.errors.find(interlaced ? (c.order == AV_FIELD_TT ? "interlaced, top field first" : "interlaced, bottom field first")
                                         : "progressive"),
              std::string::npos)
        << ran.errors;
    const testing::ReadVideo read = ReadVideoOf(folder_ / c.leader, [](int n) { return n == 0; });
    ASSERT_EQ(read.pictures.size(), 1u);
    EXPECT_EQ(read.fieldOrder, c.order);
    EXPECT_EQ(read.pictures[0].interlaced, interlaced);
    if (interlaced) {
      EXPECT_EQ(read.pictures[0].topFieldFirst, c.order == AV_FIELD_TT);
    }
  }
}

// What cannot be interlaced and flagged truly is refused before anything is
// written, in one line that names what does take it.
TEST_F(InterlacedLeader, RefusesWhatItCannotCodeOrFlagAsInterlaced) {
  struct Case {
    const char* options;
    const char* leader;
    const char* said;
  };
  const Case cases[] = {
      {"--size 1080p --rate 25 --fields bff --out bff.mxf", "bff.mxf",
       "tessaly: --fields bff: .mxf flags every interlaced picture top field first"},
      {"--size 720p --rate 25 --fields tff --out p720.mxf", "p720.mxf",
       "tessaly: --fields tff: .mxf (DNxHR HQ) codes interlaced frames only as DNxHD 185 or 220"},
      {"--size 192x106 --fields tff --out odd.mp4", "odd.mp4",
       "tessaly: --fields tff: .mp4 (H.264) needs a height that is a multiple of 4 for interlaced frames"},
      {"--fields tff --out frames/", "frames", "tessaly: --fields is for a video file"},
      {"--fields odd --out odd.mov", "odd.mov", "tessaly: --fields needs progressive, tff or bff, not 'odd'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.options);
    const testing::Ran ran = Render(c.options);
    EXPECT_EQ(ran.exitCode, 2);
    EXPECT_TRUE(ran.errors.starts_with(c.said)) << ran.errors;
    EXPECT_FALSE(fs::exists(folder_ / c.leader));
  }
}

}  // namespace
}  // namespace tessaly
