// Opening a media file to read, and what its streams say of themselves:
// shared by the sync check's reading and the reading of a programme's format.
#ifndef TESSALY_MEDIA_MEDIA_INPUT_H
#define TESSALY_MEDIA_MEDIA_INPUT_H

#include <memory>
#include <string>

#include "tessaly/base/result.h"
#include "tessaly/media/av_handles.h"

namespace tessaly::media {

// A media file as libav reads it, through the file tessaly opened: a path
// names a local file, never a URL, a pipe or a list of files, and a file the
// container names in turn is opened the same way.
class MediaInput {
 public:
  struct Source;
  MediaInput(std::unique_ptr<Source> source, InputFormat format);
  MediaInput(MediaInput&&) noexcept;
  MediaInput& operator=(MediaInput&&) = delete;
  ~MediaInput();
  AVFormatContext* get() const { return format_.get(); }

 private:
  std::unique_ptr<Source> source_;  // outlives the format that reads through it
  InputFormat format_;
};

// The file opened and its streams found; one line why not ("a FIFO, not a
// media file", "not a media file that can be read (…)").
Result<MediaInput> OpenMediaInput(const std::string& path);

// The stream asked for, or the first of its kind, whatever the file flags as
// its default; a cover picture is not a video. Why not if there is none.
Result<int> ChooseStream(AVFormatContext* format, AVMediaType kind, int wanted);

// "mono", "stereo", "5.1(side)"; "N channels" for a stream that names no layout.
std::string LayoutName(const AVChannelLayout& layout);

// The timecode of the video's first frame as the file tags it: on the
// stream, on a timecode track beside it, or on the whole file; "" for none.
std::string TimecodeTag(const AVFormatContext* format, const AVStream* video);

// The rate a container meant when it keeps time too coarsely to say it
// exactly: 60000/1001 for a guessed 19001/317.
AVRational ExactRate(AVRational guessed);

}  // namespace tessaly::media

#endif
