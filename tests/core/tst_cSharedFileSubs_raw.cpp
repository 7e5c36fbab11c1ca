#include "core/cSharedFileSubs.h"

#include "tests/core/FileSubsTestSupport.h"

namespace {
class RawFileTest : public FileSubsTest
{
protected:
    void TearDown() override
    {
        files.API_CloseFile(handle);
        FileSubsTest::TearDown();
    }
    void openFile(const QString &name, const QByteArray &bytes)
    {
        files.API_OpenFile(makeFile(name, bytes), handle, size);
        ASSERT_GE(handle, 0);
    }
    const cSharedFileSubs files;
    int32_t handle = -1;
    int64_t size = -1;
};

QByteArray hundredBytes()
{
    QByteArray bytes;
    for (int i = 0; i < 100; ++i)
        bytes += char('A' + i % 26);
    return bytes;
}
}

TEST_F(RawFileTest, ReadsAndWritesAtPositions)
{
    openFile("data.bin", hundredBytes());
    EXPECT_EQ(size, 100);

    // 100 bytes asked for 40 bytes before the end: 40 come, the rest of the buffer stays.
    QByteArray buffer(100, '.');
    int32_t block = 100;
    files.API_ReadFile(handle, 60, block, buffer);
    EXPECT_EQ(block, 40);
    EXPECT_EQ(buffer, hundredBytes().mid(60) + QByteArray(60, '.'));

    block = 3;
    files.API_WriteFile(handle, 98, block, QByteArray("xyz"));
    EXPECT_EQ(block, 3);
    files.API_FileSize(handle, size);
    EXPECT_EQ(size, 101);

    files.API_SetEndOfFile(handle, 10);
    files.API_FileSize(handle, size);
    EXPECT_EQ(size, 10);
    EXPECT_EQ(TestFiles::contentOf(path("data.bin")), hundredBytes().left(10));
    EXPECT_TRUE(actions.isEmpty());
}

TEST_F(RawFileTest, PositionsBeyondFourGibibytes)
{
    openFile("sparse.bin", "");
    const int64_t beyond = (int64_t(1) << 32) + 5;   // a low half of 5 and a high half of 1
    int32_t block = 4;
    files.API_WriteFile(handle, beyond, block, QByteArray("tail"));
    EXPECT_EQ(block, 4);
    files.API_FileSize(handle, size);
    EXPECT_EQ(size, beyond + 4);

    QByteArray buffer(4, 0);
    block = 4;
    files.API_ReadFile(handle, beyond, block, buffer);
    EXPECT_EQ(buffer, QByteArray("tail"));
    block = 4;
    files.API_ReadFile(handle, int64_t(1) << 31, block, buffer);   // inside the hole
    EXPECT_EQ(buffer, QByteArray(4, 0));
}

TEST_F(RawFileTest, NothingMovesPastTheBufferOrOnAFailure)
{
    openFile("data.bin", hundredBytes());
    const struct {
        int32_t asked;
        int64_t position;
        int32_t moved;
        int actionLines;
    } cases[] = {
        {50, 0, 8, 0},     // clamped to the buffer of 8
        {-5, 0, 0, 0},     // a negative size moves nothing
        {8, -1, 0, 1},     // a negative position is refused and logged
        {8, 200, 0, 0},    // past the end: nothing to read
    };
    for (const auto &c : cases) {
        actions.clear();
        QByteArray buffer(8, '.');
        int32_t block = c.asked;
        files.API_ReadFile(handle, c.position, block, buffer);
        EXPECT_EQ(block, c.moved) << c.asked << " at " << c.position;
        EXPECT_EQ(buffer.size(), 8);
        EXPECT_EQ(actions.size(), c.actionLines) << c.asked << " at " << c.position;

        block = c.asked;
        files.API_WriteFile(handle, c.position, block, QByteArray(8, '#'));
        EXPECT_EQ(block, c.position == 200 ? 8 : c.moved);
    }
    EXPECT_EQ(TestFiles::contentOf(path("data.bin")).left(9), QByteArray(8, '#') + 'I');

    // No element 0: the runtime's subscript error, before anything is read.
    QByteArray empty;
    int32_t block = 4;
    try {
        files.API_ReadFile(handle, 0, block, empty);
        ADD_FAILURE() << "no error raised";
    } catch (const VbError &error) {
        EXPECT_EQ(error.number(), VbErr::SubscriptOutOfRange);
    }

    // A handle that is no file: nothing moves and the failure is logged.
    actions.clear();
    QByteArray buffer(8, '.');
    block = 8;
    files.API_ReadFile(-1, 0, block, buffer);
    EXPECT_EQ(block, 0);
    EXPECT_EQ(buffer, QByteArray(8, '.'));
    EXPECT_EQ(actions.size(), 1);
}

TEST_F(RawFileTest, OnlyExistingRegularFilesOpen)
{
    int32_t number = 0;
    int64_t unchanged = 77;
    files.API_OpenFile(path("missing.bin"), number, unchanged);
    EXPECT_EQ(number, -1);
    EXPECT_EQ(unchanged, 77);
    files.API_OpenFile(temp.path(), number, unchanged);
    EXPECT_EQ(number, -1);
    // A FIFO would wait for a writer: it is refused at once.
    ASSERT_EQ(::mkfifo(QFile::encodeName(path("pipe")).constData(), 0600), 0);
    files.API_OpenFile(path("pipe"), number, unchanged);
    EXPECT_EQ(number, -1);
}
