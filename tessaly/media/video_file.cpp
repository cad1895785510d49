/*
 * Builds a leader file from a request and writes its sound. Create looks up the container and
 * codec, opens the muxer, adds the picture stream and then one stream per sound track, and starts
 * the muxer once they are all in place. The helpers it calls report trouble by throwing
 * std::runtime_error, which Create turns into a Failure. WriteSound then fills every sound track
 * to the length of the pictures, and Finish closes the file unless a stop was asked for.
 */
#include "tessaly/media/video_file.h"

#include <stdexcept>

#include "tessaly/base/printable_text.h"
#include "tessaly/output/output_names.h"

namespace tessaly {
namespace {

void Check(int result, const std::string& what) { media::CheckAv(result, what); }

// Everything that makes the file's pictures and sound what they are, and
// nothing that does not (its name, the threads it was made on).
std::string LeaderIdentity(const ContainerChoice& container, const VideoCodecChoice& codec, const VideoFileRequest& request) {
  // A request without tags and one with default tags give the same identity. The codec's name is
  // the one looked up, so naming the container's default codec outright changes nothing either.
  const PictureTags tags = request.tags.value_or(PictureTags{});
  const std::string format = std::string(container.extension) + " " + codec.name + " " + std::to_string(request.size.width) +
                             "x" + std::to_string(request.size.height) + " " + PixelAspectName(request.aspect) + " " +
                             std::to_string(request.rate.timeScale) + "/" + std::to_string(request.rate.frameDuration) +
                             " " + std::to_string(request.frames) + " " + std::to_string(request.sampleRate) + " " +
                             SoundTracksName(request.tracks) + " " + TimecodeText(request.timecode) + " " +
                             std::to_string(tags.primaries) + " " + std::to_string(tags.transfer) + " " +
                             std::to_string(tags.matrix) + " " + std::to_string(tags.range) + " " +
                             std::to_string(tags.fieldOrder) + " " + request.profile.value_or("") + " " +
                             std::to_string(request.soundBits) + "\n";
  return format + request.leader;
}

}  // namespace

Result<std::unique_ptr<VideoFile>> VideoFile::Create(const VideoFileRequest& request) {
  const std::optional<ContainerChoice> container = ContainerFor(LowerExtension(request.path));
  if (!container)
    return Failure{PrintablePath(request.path) + ": a leader file is " + ContainerExtensions() + ", or a folder DIR/ for PNG frames"};
  const std::string codecName = request.codec.value_or(container->videoCodec);
  const std::optional<VideoCodecChoice> codec = VideoCodecNamed(codecName);
  if (!codec) return Failure{"--codec " + codecName + ": tessaly writes " + VideoCodecNames()};
  // The lookups come first, so a wrong extension or codec name is reported before the muxer is
  // created.
  Result<std::unique_ptr<Muxer>> muxer = Muxer::Create(request.path, container->muxer);
  if (!muxer) return muxer.failure();
  std::unique_ptr<VideoFile> file(new VideoFile(std::move(*muxer), request));
  try {
    media::FindEncoder(codec->encoder);
    if (!ContainerTakes(*container, *codec))
      throw std::runtime_error(codecName + " does not go into a " + container->extension + " file");
    file->AddPictures(*codec, request);
    // A broadcast MXF carries each channel as a track of its own.
    for (const int channels : request.tracks)
      file->tracks_.insert(file->tracks_.end(), container->trackPerChannel ? channels : 1,
                           container->trackPerChannel ? 1 : channels);
    // Zero bits means the container's own sound codec, which is also the fallback when the
    // container has no codec at the depth asked for.
    const AudioCodecChoice sound =
        request.soundBits != 0 ? SoundCodecAtDepth(*container, request.soundBits).value_or(container->audio) : container->audio;
    // Tracks of 2 and 6 channels give two encoders, or eight of one channel where the container
    // keeps a track per channel. Each encoder adds its own stream when constructed, so this order
    // is the streams' order. Each also holds a reference to the muxer, which must outlive it.
    for (const int channels : file->tracks_)
      file->sound_.push_back(std::make_unique<SoundEncoder>(sound, request.sampleRate, channels, *file->muxer_));
    // The request's identity is handed over before Start, while the muxer is still being set up.
    file->muxer_->IdentifyMaterial(LeaderIdentity(*container, *codec, request));
    file->muxer_->Start();
  } catch (const std::runtime_error& error) {
    // Only std::runtime_error becomes a Failure; other exceptions pass through to the caller.
    return Failure{error.what()};
  }
  return file;
}

VideoFile::~VideoFile() = default;

void VideoFile::AddPictures(const VideoCodecChoice& codecChoice, const VideoFileRequest& request) {
  // A copy, because a profile replaces the pixel format the codec table gives.
  VideoCodecChoice codec = codecChoice;
  PictureStreamFormat format;
  if (request.profile) {
    const std::optional<CodecProfileChoice> profile = CodecProfileNamed(codec.name, *request.profile);
    if (!profile) throw std::runtime_error(std::string("tessaly codes no ") + codec.title + " " + *request.profile);
    codec.pixelFormat = profile->pixelFormat;
    // A profile without an option differs only in its pixel format, so format.profile keeps its
    // default.
    if (profile->option != nullptr) format.profile = profile->option;
  }
  format.size = request.size;
  format.aspect = request.aspect;
  format.rate = request.rate;
  format.colour = ColourTagsFor(request.size, request.tags.value_or(PictureTags{}));
  // Every frame is drawn whole at its own instant; one made to match an
  // interlaced programme is flagged with its field order, for the timeline it joins.
  format.fieldOrder = WrittenFieldOrder(request.tags ? request.tags->fieldOrder : AV_FIELD_UNKNOWN);
  format.threads = request.threads;
  format.globalHeader = muxer_->wantsGlobalHeaders();
  format.joins = request.joins;
  // The encoding comes before the stream, whose description and time base are taken from it.
  pictures_ = std::make_unique<PictureEncoding>(codec, format);
  pictureStream_ = muxer_->AddStream(pictures_->stream(), pictures_->timeBase());
  AVStream& stream = muxer_->stream(pictureStream_);
  stream.avg_frame_rate = {request.rate.timeScale, request.rate.frameDuration};
  // libavformat expects the stream's aspect to agree with the one in its codec parameters, so both
  // come from the same place.
  stream.sample_aspect_ratio = pictures_->stream().sample_aspect_ratio;
  // A .mov or .mp4 muxer makes it a timecode track, Matroska a tag of the stream.
  Check(av_dict_set(&stream.metadata, "timecode", TimecodeText(request.timecode).c_str(), 0), "cannot set the timecode");
}

void VideoFile::WriteSound(std::span<const float> samples) {
  // The nearest sample to the picture's end: exact at 48 kHz and every rate tessaly names.
  const std::int64_t units = request_.frames * request_.rate.frameDuration * request_.sampleRate;
  // Adding half the divisor rounds to the nearest sample: 10 frames at 30000/1001 and 44100 Hz
  // make 441441000 units, or 14714.7 samples, and give 14715. Shorter sound is padded with silence
  // to this length and longer sound is cut.
  const std::int64_t length = (units + request_.rate.timeScale / 2) / request_.rate.timeScale;
  for (const std::unique_ptr<SoundEncoder>& track : sound_) track->Write(samples, length);
}

Result<void> VideoFile::Finish(const std::atomic<bool>& stop) {
  // A stop gives a Failure with no message and leaves the muxer unfinished. The flag is read once,
  // so a stop that comes later does not interrupt the finishing.
  if (stop.load()) return Failure{};
  return muxer_->Finish();
}

}  // namespace tessaly
