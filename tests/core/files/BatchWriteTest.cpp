// Many files replaced at once: each written whole with its rights kept, a failing one
// leaving its target alone while the rest go on, and no target touched before every
// new file was flushed.
#include "files/BatchWrite.h"

#include "core/TempFolder.h"
#include "files/FileIo.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;

// Batches are written into real temporary folders and judged by the files read back from disk, the
// error slot returned for each entry, and the steps reported while the write runs. Old contents
// are put in place first, so a target that was replaced can be told from one left alone. The first
// two tests also search the folder for temporary files, which must be gone whether or not every
// entry succeeded.
std::string Read(const fs::path& path)
{
    return ReadWholeFile(path);
}

// Names below folder that a write left behind.
std::vector<std::string> Leftovers(const fs::path& folder)
{
    // The search goes into subfolders and looks at the last part of each path alone, so the name
    // of the test folder itself cannot cause a hit.
    std::vector<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.path().filename().string().find(kTempFileMark) != std::string::npos)
            names.push_back(entry.path().string());
    return names;
}

TEST(BatchWrite, ReplacesEveryFileWholeAndKeepsItsRights)
{
    TempFolder folder;
    fs::create_directory(folder / "sub");
    const std::vector<fs::path> paths{folder / "a", folder / "sub/b", folder / "new"};
    WriteFileAtomically(paths[0], "old a");
    WriteFileAtomically(paths[1], "old b");
    ::chmod(paths[1].c_str(), 0640);
    const std::string big(1 << 20, 'z');
    const std::vector<FileToWrite> files{{paths[0], "new a"}, {paths[1], big}, {paths[2], ""}};
    WorkProgress progress;

    const auto errors = WriteFilesAtomically(files, &progress);

    ASSERT_EQ(errors.size(), 3u);
    for (const auto& error : errors)
        EXPECT_FALSE(error.has_value());
    EXPECT_EQ(Read(paths[0]), "new a");
    EXPECT_EQ(Read(paths[1]), big);
    EXPECT_EQ(Read(paths[2]), "");
    // The 0640 set above must survive the replacement; the mask leaves just the read, write and
    // execute bits to compare.
    EXPECT_EQ(fs::status(paths[1]).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(progress.Done(), 3u);
    EXPECT_TRUE(Leftovers(folder.path()).empty());
}

TEST(BatchWrite, AFileThatFailsLeavesItsTargetAndTheRestAreWritten)
{
    TempFolder folder;
    fs::create_directory(folder / "folder");
    WriteFileAtomically(folder / "a", "old a");
    WriteFileAtomically(folder / "c", "old c");
    // The two middle entries fail for different reasons, a folder as the target and a parent
    // folder that does not exist. The good entry after them shows that a failure does not stop the
    // batch.
    const std::vector<FileToWrite> files{{folder / "a", "new a"},
                                         {folder / "folder", "into a folder"},
                                         {folder / "missing/b", "no folder"},
                                         {folder / "c", "new c"}};

    const auto errors = WriteFilesAtomically(files);

    EXPECT_FALSE(errors[0]);
    ASSERT_TRUE(errors[1]);
    EXPECT_EQ(errors[1]->cause(), FileErrorCause::IsFolder);
    EXPECT_EQ(errors[1]->path(), (folder / "folder").string());
    ASSERT_TRUE(errors[2]);
    EXPECT_EQ(errors[2]->cause(), FileErrorCause::BadPath);
    EXPECT_FALSE(errors[3]);
    EXPECT_EQ(Read(folder / "a"), "new a");
    EXPECT_EQ(Read(folder / "c"), "new c");
    EXPECT_TRUE(fs::is_directory(folder / "folder"));
    EXPECT_TRUE(Leftovers(folder.path()).empty());
}

TEST(BatchWrite, NoTargetChangesBeforeEveryNewFileIsFlushed)
{
    TempFolder folder;
    std::vector<FileToWrite> files;
    for (const char* name : {"a", "b", "c"}) {
        WriteFileAtomically(folder / name, "old");
        files.push_back({folder / name, "new"});
    }
    std::vector<BatchStep> steps;
    const auto errors = WriteFilesAtomically(files, nullptr, [&](BatchStep step, std::size_t) {
        steps.push_back(step);
        // Once renaming starts some targets already hold the new text, so the old text can be
        // expected of all three just at these two steps.
        if (step == BatchStep::Made || step == BatchStep::Flushed) {
            for (const FileToWrite& file : files)
                EXPECT_EQ(Read(file.path), "old");
        }
    });
    // Three files give three Made steps, one Flushed for the whole batch, three Renamed, then one
    // FoldersFlushed.
    EXPECT_EQ(steps,
              (std::vector<BatchStep>{BatchStep::Made, BatchStep::Made, BatchStep::Made,
                                      BatchStep::Flushed, BatchStep::Renamed, BatchStep::Renamed,
                                      BatchStep::Renamed, BatchStep::FoldersFlushed}));
    for (const FileToWrite& file : files)
        EXPECT_EQ(Read(file.path), "new");
}

} // namespace
