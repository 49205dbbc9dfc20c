#pragma once
// Helpers of the image model's tests: a message sink that records what Load shows, and loading
// of builder images in one line.
#include <memory>
#include <vector>

#include "image/CAR.h"
#include "support/ImageBuilder.h"
#include "support/MessagePrint.h"

class RecordingSink : public MessageSink {
 public:
  Answer Ask(const Message& message) override {
    messages.push_back(message);
    return Answer::Cancel;
  }
  std::vector<Message> messages;
};

struct LoadedImage {
  std::unique_ptr<CCAR> car = std::make_unique<CCAR>();
  RecordingSink sink;
  bool ok = false;
};

inline std::unique_ptr<LoadedImage> LoadBytes(const std::vector<std::uint8_t>& bytes, bool withDirectory = true) {
  auto loaded = std::make_unique<LoadedImage>();
  loaded->car->SetMessageSink(&loaded->sink);
  MemorySource source(bytes);
  loaded->ok = loaded->car->Load(source, withDirectory).Loaded();
  return loaded;
}

inline std::unique_ptr<LoadedImage> LoadImage(const ImageBuilder& builder, bool withDirectory = true) {
  return LoadBytes(builder.Build(), withDirectory);
}

// A file for list and space tests, without data unless a size is given.
inline std::unique_ptr<CCARFile> MakeFile(const std::string& name, std::uint32_t size = 0,
                                          std::uint8_t bank = kNoBank) {
  auto file = std::make_unique<CCARFile>();
  file->name = name;
  file->size = size;
  file->bank = bank;
  file->data.assign(size, static_cast<std::uint8_t>(name.empty() ? 0 : name[0]));
  return file;
}
