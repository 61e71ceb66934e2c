// Letting the user change an object in an editor before it is sent.
//
//   action::CustomEditOptions{factory, streams, action::EditMethod::kPatched}.Run(policy);
#pragma once

#include <functional>
#include <optional>

#include "lib/kube/factory.h"
#include "lib/term/streams.h"

namespace quarx::action {

// What is shown before the confirmation: the whole object, or what the edit changed.
enum class EditMethod { kCreate, kPatched };

// What a file emptied of all but comments means: the whole command is given up, or the object stays as it
// was.
enum class EmptiedFile { kAbandons, kKeeps };

// The object as it is put before the user, which is without its managed fields.
Value EditableForm(Value object);

struct CustomEditOptions {
  kube::Factory& factory;
  term::Streams streams;
  EditMethod method;
  EmptiedFile emptied = EmptiedFile::kAbandons;

  // Replaces the object by exactly the edited content, once the user has said "yes". An edit without changes
  // is a success, and so is an emptied file that keeps the object. After an emptied file that abandons, or
  // any answer but "yes", it throws the silent exit.
  void Run(Value& object) const;

  template <data::Record T>
  void Run(T& record) const {
    const auto check = [](const Value& edited) { data::Decode<T>(edited); };
    if (const std::optional<Value> edited = Edit(data::Encode(record), check))
      record = data::Decode<T>(*edited);
  }

  // The confirmed content, or nothing when it is unchanged or kept. `check` may refuse it before the user is
  // asked.
  std::optional<Value> Edit(const Value& object, const std::function<void(const Value&)>& check = {}) const;
};

}  // namespace quarx::action
