// The index file (".nid"): one line per node, position TAB name TAB file CR LF, in
// list order. The reader works on bytes in memory; the file functions only read or
// write whole files and delegate.
#pragma once

#include "index/CompactCopy.h"
#include "index/DocumentState.h"

#include <filesystem>
#include <string>
#include <string_view>

// Replaces the document's list with one node per line of bytes. Every byte sequence
// is valid: lines end at LF, at CR LF, or at CR plus the byte after it, which then
// belongs to the line; a last line needs no line end. Clears m_bTreeModified.
void LoadIndex(DocumentState& doc, std::string_view bytes);

// The stored form of the document's list; an empty list gives no bytes.
std::string StoreIndex(const DocumentState& doc);

// Reads the file a piece at a time into the loader, then loads it; kept, when given,
// gets a copy of every byte read. A file that cannot be read throws FileError and leaves
// the document as it was.
void LoadIndexFile(DocumentState& doc, const std::filesystem::path& path,
                   CompactCopy* kept = nullptr);

// Replaces the file atomically with the stored form and then clears m_bTreeModified.
// On failure (FileError) the old file and the flag stay as they were.
void StoreIndexFile(DocumentState& doc, const std::filesystem::path& path);
// The same, giving back the bytes written (for a holder of the version on disk).
CompactCopy StoreIndexFileKept(DocumentState& doc, const std::filesystem::path& path);
