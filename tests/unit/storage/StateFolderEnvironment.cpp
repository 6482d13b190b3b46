#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Saves in place keep recovery copies in the user's state folder: the tests keep theirs in a
// folder of their own instead of the home folder of whoever runs them.
class StateFolderEnvironment : public testing::Environment {
public:
    void SetUp() override { qputenv("XDG_STATE_HOME", m_folder.path().toLocal8Bit()); }

private:
    QTemporaryDir m_folder;
};

[[maybe_unused]] testing::Environment *const stateFolder
    = testing::AddGlobalTestEnvironment(new StateFolderEnvironment);

} // namespace
