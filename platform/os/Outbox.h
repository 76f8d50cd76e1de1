#pragma once
// What the phone would have handed to the user or to another application (the share sheet, a
// store page, a message to the messaging app), kept where a person or a test can look at it: one
// folder per hand-over, "outbox/<number>-<kind>" in the data folder, holding "entry.json" (the
// kind and the fields) and the attachments the fields name. An entry appears whole: it is made
// under a temporary name and renamed. Every entry is also logged, by kind and folder (never by
// its contents).
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace os {

class Outbox {
 public:
  struct Attachment {
    std::string name;  // a plain file name
    std::string bytes;
  };

  static std::filesystem::path Folder();
  // The new entry's folder, or an empty path (logged) when it could not be written.
  static std::filesystem::path Record(std::string_view kind, const nlohmann::json& fields,
                                      const std::vector<Attachment>& attachments = {});
  // The entries' folders, oldest first.
  static std::vector<std::filesystem::path> Entries();
  // An entry's "entry.json"; null when it cannot be read.
  static nlohmann::json Read(const std::filesystem::path& entry);
};

}  // namespace os
