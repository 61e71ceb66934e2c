// Creating one object from a CUE template in assets/template. A template takes its input in the field
// `options` and gives the object in the field `content`.
//
//   action::CreateOptions create{factory, streams, types::kOpsRequests, "opsrequest_template.cue"};
//   create.Complete(args);
//   create.Run({{"opsType", "Backup"}, {"backupSpec", data::Encode(spec)}});
#pragma once

#include <functional>
#include <string>

#include "lib/cli/command.h"
#include "lib/kube/factory.h"
#include "lib/term/streams.h"
#include "src/action/dry_run.h"
#include "src/printer/format.h"

namespace quarx::action {

struct CreateOptions {
  kube::Factory& factory;
  term::Streams streams;
  kube::Resource resource;
  std::string cue_template_name;

  // Empty means the namespace in effect.
  std::string namespace_;
  // After a real creation, the name that the server gave the object.
  std::string name;
  // As typed; GetDryRunStrategy reads it.
  std::string dry_run = "none";
  // How a dry run prints the object.
  printer::Format format = printer::Format::kYaml;
  bool edit_before_create = false;
  // Says nothing after a creation.
  bool quiet = false;

  // May change the rendered object, before the user edits it.
  std::function<void(Value& object)> pre_create;
  // Makes what the object needs, with the options that the object itself will be sent with.
  std::function<void(const kube::WriteOptions& options)> create_dependencies;
  // Removes that again when the creation fails, unless the object exists already.
  std::function<void()> clean_up;
  // Speaks in place of "<kind> <name> created".
  std::function<void()> custom_output;

  // --dry-run, --edit and -o.
  void AddCommonFlags(cli::Command& command);

  // Fills in the namespace, and takes the first argument, if there is one, for the name.
  void Complete(const Strings& args = {});

  // The template gets `options`, with "namespace" and "name" set from the members above.
  void Run(Object options);
  // Run in two steps, for a caller that asks the user in between: the object rendered from the template,
  // which throws where the template cannot take the options, and then the rest of the run for that object.
  Value Render(Object options) const;
  void Create(Value object);

  // Throws on a value that is none of the strategies.
  DryRunStrategy GetDryRunStrategy() const;

  // Where to say what goes on: standard output, but standard error in a dry run, whose output is the object
  // alone, for programs to read. Throws as GetDryRunStrategy does.
  std::ostream& ProgressStream() const;

  // Throws unless the format is JSON or YAML.
  void CheckFormat() const;

  // As a dry run shows it, once the format has passed that check.
  void PrintObject(const Value& object) const;
};

}  // namespace quarx::action
