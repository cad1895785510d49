// Opening a media file to read, and what its streams say of themselves:
// shared by the sync check's reading and the reading of a programme's format.
#ifndef TESSALY_MEDIA_MEDIA_INPUT_H
#define TESSALY_MEDIA_MEDIA_INPUT_H

#include <string>

#include "tessaly/base/result.h"
#include "tessaly/media/av_handles.h"

namespace tessaly::media {

// The file opened and its streams found; one line why not ("a FIFO, not a
// media file", "not a media file that can be read (…)").
Result<InputFormat> OpenMediaInput(const std::string& path);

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
