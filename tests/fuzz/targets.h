// The fuzz targets. Where an input has several parts (see Parts), they are named here in their order.
#pragma once

#include <string_view>

namespace quarx::fuzz {

// documents.cpp
void Json(std::string_view input);
void Yaml(std::string_view input);
// A top-level key, a value for it, a text in which to set it.
void YamlKey(std::string_view input);
// A template, a document.
void JsonPath(std::string_view input);
// A schema, any number of documents.
void Schema(std::string_view input);
// A document, a patch or a later form of the document, the live object.
void Patch(std::string_view input);
void Kubeconfig(std::string_view input);
// A format, a file, a key, a value for it.
void Configuration(std::string_view input);

// languages.cpp
// A template, its data.
void Template(std::string_view input);
// A text, a value for its field "options".
void Cue(std::string_view input);

// packages.cpp
// A zip file, or a tar file that is not compressed.
void Archive(std::string_view input);
// The user's values, then files that have their names on their first lines.
void Chart(std::string_view input);
// The JSON inside the stored record.
void Release(std::string_view input);
void ChartIndex(std::string_view input);

// words.cpp
// Any number of arguments of --set and its like.
void Set(std::string_view input);
void Selector(std::string_view input);
// Two quantities.
void Quantity(std::string_view input);
// A version, a range.
void Version(std::string_view input);
// A duration, a schedule or a time; then the time's layout.
void Times(std::string_view input);
// An address, a reference from it.
void Url(std::string_view input);

}  // namespace quarx::fuzz
