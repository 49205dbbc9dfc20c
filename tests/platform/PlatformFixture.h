#pragma once
// A scratch folder of files and a small document whose contents are the bytes of its file, for
// driving the open and save steps through the recording Host.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/DocumentBase.h"
#include "platform/Paths.h"
#include "support/RecordingHost.h"

using Bytes = std::vector<std::uint8_t>;

inline Bytes BytesOf(const std::string& text) { return Bytes(text.begin(), text.end()); }

class ScratchFolder {
 public:
  ScratchFolder() {
    m_path = files::MakeScratchFolder("krv-platform-");
    if (m_path.empty()) throw std::runtime_error("no scratch folder");
  }
  ~ScratchFolder() {
    std::error_code ignored;
    std::filesystem::permissions(m_path, std::filesystem::perms::owner_all, std::filesystem::perm_options::add,
                                 ignored);
    std::filesystem::remove_all(m_path, ignored);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::string& Path() const { return m_path; }
  std::string File(const std::string& name) const { return m_path + "/" + name; }
  std::string Write(const std::string& name, const Bytes& bytes) const {
    std::ofstream(File(name), std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                      static_cast<std::streamsize>(bytes.size()));
    return File(name);
  }
  std::string Write(const std::string& name, const std::string& text) const { return Write(name, BytesOf(text)); }
  Bytes Read(const std::string& name) const {
    std::ifstream in(File(name), std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(m_path)) names.push_back(files::TextOf(entry.path().filename()));
    std::sort(names.begin(), names.end());
    return names;
  }

 private:
  std::string m_path;
};

// Its file format: the magic "DOC" followed by the contents. Anything else is refused; a file
// of exactly "DOC?" asks for more bytes than there are, as a truncated file does.
class ByteDocument : public DocumentBase {
 public:
  using DocumentBase::DocumentBase;

  Bytes contents;
  int deleteContentsCalls = 0;
  bool modifiedDuringLoad = false;
  bool refuseStore = false;

 protected:
  void DeleteContents() override {
    ++deleteContentsCalls;
    contents.clear();
  }
  void LoadDocument(const ByteSource& file) override {
    // Taken before any read can throw, so the flag is recorded for failed loads too.
    modifiedDuringLoad = IsModified();
    // A 4-byte file asks for 64 bytes; "DOCold" asks for its own 6 and leaves "old" as contents.
    Bytes bytes(file.Length() == 4 ? 64 : file.Length());
    file.ReadAt(0, bytes.data(), bytes.size());
    if (bytes.size() < kMagic.size() || !std::equal(kMagic.begin(), kMagic.end(), bytes.begin())) {
      throw ArchiveError();
    }
    contents.assign(bytes.begin() + static_cast<std::ptrdiff_t>(kMagic.size()), bytes.end());
  }
  void StoreDocument(ByteSink& sink) override {
    sink.Write(BytesOf(kMagic));
    // The magic has already gone to the sink here, so a refused store fails halfway through its
    // output.
    if (refuseStore) throw ArchiveError();
    sink.Write(contents);
  }

 private:
  inline static const std::string kMagic = "DOC";
};

class CountingView : public View {
 public:
  void OnUpdate(View* sender) override { senders.push_back(sender); }
  std::vector<View*> senders;
};

class DocumentTest : public ::testing::Test {
 protected:
  DocumentTest() { doc.AddView(&view); }

  // A document that was opened from `name` and then changed.
  void OpenAndChange(const std::string& name) {
    ASSERT_EQ(doc.OpenDocumentFile(dir.Write(name, "DOCold")), OpenResult::Opened);
    doc.contents = BytesOf("new");
    doc.SetModifiedFlag();
    host.ClearRecord();
  }

  // Order matters: doc is built with a reference to host, so host must come before it and outlive
  // it.
  ScratchFolder dir;
  RecordingHost host;
  ByteDocument doc{host};
  CountingView view;
};
