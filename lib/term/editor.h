#pragma once

#include <string>
#include <string_view>

namespace quarx::term {

struct EditedText {
  std::string text;
  // The temporary file, which is left for the caller to remove or to point the user to.
  std::string path;
};

// Lets the user change `text` in the editor that KUBE_EDITOR or EDITOR names, or else in vi. The temporary
// file's name is `prefix`, a random part and `suffix`. Throws when the editor cannot be started or fails,
// and with the kind Interrupted when a signal stopped it.
EditedText EditText(std::string_view text, std::string_view prefix, std::string_view suffix);

// "<our program's name>-edit-".
std::string DefaultEditPrefix();

}  // namespace quarx::term
