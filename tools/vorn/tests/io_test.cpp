// The program's input and output under stress: writes that fail, output
// files replaced only when complete, interrupted runs, hostile input cells,
// spreadsheet formulas, bounded diagram sizes and a plotting program that
// misbehaves.
#include <gtest/gtest.h>

#include <poll.h>

#include <chrono>
#include <csignal>
#include <streambuf>
#include <string>
#include <thread>
#include <vector>

#include "batch.h"
#include "support.h"

namespace vorn::cli {
namespace {

using namespace tests;

// A stream buffer that accepts `capacity` bytes and then fails, as a full disk does.
class FullDisk : public std::streambuf {
public:
    // No put area is set, so single characters arrive through overflow and strings through xsputn,
    // and both draw on the same count.
    explicit FullDisk(size_t capacity) : left_(capacity) {}

protected:
    int_type overflow(int_type c) override {
        // Returning eof is how a stream buffer reports failure. not_eof below keeps a successful
        // write from looking like one, whatever character was passed.
        if (left_ == 0) return traits_type::eof();
        --left_;
        return traits_type::not_eof(c);
    }
    std::streamsize xsputn(const char*, std::streamsize n) override {
        // Takes what still fits and reports a short count, which the stream above treats as a
        // failed write. With 10 bytes left, a write of 25 returns 10 and leaves 0.
        const std::streamsize k = std::min<std::streamsize>(n, static_cast<std::streamsize>(left_));
        left_ -= static_cast<size_t>(k);
        return k;
    }

private:
    size_t left_;
};

// Temperatures run from 70.5 to 269.5 and repeat after 200 rows, all at 101325 Pa. The text has n
// + 1 lines with the header, which the row counts and line numbers in the tests rely on.
std::string state_rows(int n, const char* header = "T,P\n") {
    std::string s = header;
    for (int k = 0; k < n; ++k) s += std::to_string(70 + k % 200) + ".5,101325\n";
    return s;
}

bool has_temporary(const std::string& dir) {
    // Temporary output files are recognised by ".vorn-" anywhere in the name, so this marker has
    // to follow the program if its naming changes.
    for (const std::string& name : listing(dir))
        if (name.find(".vorn-") != std::string::npos) return true;
    return false;
}

TEST(Output, FailedWritesExitThreeWithTheReason) {
    // Standard output on a device that is always full.
    const std::vector<std::vector<std::string>> commands = {
        {"state", "--T", "80", "--P", "1atm"},
        {"state", "--T", "80", "--P", "1atm", "--json"},
        {"bubble", "--P", "5bar", "--csv"},
        {"batch", "state", "--z", "air"},
        {"state", "--help"},
    };
    for (const auto& args : commands) {
        SCOPED_TRACE(args[0] + " " + args.back());
        ExeOptions full;
        full.stdout_path = "/dev/full";
        const Outcome r = vorn_exe(args, state_rows(1000), full);
        EXPECT_EQ(r.code, kExitOutput) << r.err;
        EXPECT_NE(r.err.find("cannot write standard output: No space left on device"), std::string::npos) << r.err;
        EXPECT_EQ(lines(r.err), 1) << r.err;
    }
    // In this process: a stream that fills up in the middle of a batch.
    const std::vector<std::string> args = {"vorn", "batch", "state", "--z", "air"};
    std::vector<const char*> argv;
    for (const std::string& a : args) argv.push_back(a.c_str());
    std::istringstream in(state_rows(20000));
    FullDisk disk(100000);
    std::ostream out(&disk);
    std::ostringstream err;
    EXPECT_EQ(run(static_cast<int>(argv.size()), argv.data(), in, out, err), kExitOutput);
    EXPECT_NE(err.str().find("cannot write standard output"), std::string::npos) << err.str();
}

TEST(Output, FileIsReplacedOnlyWhenComplete) {
    Scratch s;
    const std::string target = s.file("results.csv");
    write_file(target, "old results\n");
    ::chmod(target.c_str(), 0640);

    // An input that cannot be read on (a line over the limit) after the
    // first chunk of results was written: the old file stays, and no
    // temporary is left beside it.
    std::string bad = state_rows(static_cast<int>(kBatchChunkPoints) + 100);
    bad += std::string(kBatchMaxLineBytes + 10, '8') + ",1atm\n";
    Outcome r = vorn({"batch", "state", "--z", "air", "-o", target}, bad);
    EXPECT_EQ(r.code, kExitUsage);
    EXPECT_NE(r.err.find("line " + std::to_string(kBatchChunkPoints + 102)), std::string::npos) << r.err;
    EXPECT_EQ(slurp(target), "old results\n");
    EXPECT_FALSE(has_temporary(s.dir));

    // A bad cell marks its row and the batch goes on: the file holds every
    // row, the bad one with status -2, and the exit status is 2.
    r = vorn({"batch", "state", "--z", "air", "-o", target}, state_rows(3) + "80,5 bra\n");
    EXPECT_EQ(r.code, kExitUsage);
    const auto marked = parse_csv(slurp(target));
    // Five rows are the header, three good rows and the bad one. The columns are T, P, status and
    // message, so index 2 is the status and index 3 the reason.
    ASSERT_EQ(marked.size(), 5u);
    EXPECT_EQ(marked[4][2], "-2");
    EXPECT_NE(marked[4][3].find("unknown pressure unit"), std::string::npos) << marked[4][3];
    // The old text is put back so that the next step starts from a known file.
    write_file(target, "old results\n");

    // A complete run replaces it, keeping its permissions.
    r = vorn({"batch", "state", "--z", "air", "-o", target}, state_rows(3));
    ASSERT_EQ(r.code, kExitOk) << r.err;
    // The header and three rows; the old text would have given one row.
    EXPECT_EQ(parse_csv(slurp(target)).size(), 4u);
    struct stat st;
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
    // The mask drops the file type bits and leaves the permissions, which must still be the 0640
    // set at the start and not those of a newly created file.
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_FALSE(has_temporary(s.dir));

    // A symbolic link stays a link to the new results.
    const std::string link = s.file("link.csv");
    ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0);
    r = vorn({"batch", "state", "--z", "air", "-o", link}, state_rows(7));
    ASSERT_EQ(r.code, kExitOk) << r.err;
    struct stat lst;
    // lstat looks at the link itself, where stat would follow it and report a regular file even if
    // the link were intact.
    ASSERT_EQ(::lstat(link.c_str(), &lst), 0);
    EXPECT_TRUE(S_ISLNK(lst.st_mode));
    // Seven rows and the header: a count that differs from the four rows of the run before, so the
    // new results must have reached the file behind the link.
    EXPECT_EQ(parse_csv(slurp(target)).size(), 8u);

    // The same file as input and output: read whole before it is replaced.
    const std::string both = s.file("both.csv");
    write_file(both, state_rows(5));
    r = vorn({"batch", "state", "--z", "air", "-i", both, "-o", both});
    ASSERT_EQ(r.code, kExitOk) << r.err;
    // Emptying the output before the input was read would lose the five points and leave fewer
    // than six rows.
    EXPECT_EQ(parse_csv(slurp(both)).size(), 6u);
}

TEST(Output, UnwritableTargetIsReportedBeforeAnyWork) {
    Scratch s;
    // The input is malformed (exit 2) and would take a while: the output is
    // checked first, so the answer is exit 3 with the reason.
    const std::string input = state_rows(50000) + "80,5 bra\n";
    struct Case {
        std::string target, reason;
    };
    // Three kinds of bad target: the directory does not exist, the target is itself a directory,
    // and the target exists but is a device.
    const Case cases[] = {
        {s.dir + "/missing/results.csv", "No such file or directory"},
        {s.dir, "is a directory"},
        {"/dev/null", "not a regular file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        const Outcome r = vorn({"batch", "state", "--z", "air", "-o", c.target}, input);
        // The malformed last row would lead to kExitUsage, so kExitOutput shows that the target
        // was judged first.
        EXPECT_EQ(r.code, kExitOutput) << r.err;
        EXPECT_NE(r.err.find(c.reason), std::string::npos) << r.err;
        EXPECT_EQ(lines(r.err), 1);
    }
    // Diagrams have to report a bad target the same way.
    const Outcome picture = vorn({"diagram", "txy", "--points", "10000", "-o", s.dir + "/missing/t.png"});
    EXPECT_EQ(picture.code, kExitOutput);
    EXPECT_NE(picture.err.find("No such file or directory"), std::string::npos) << picture.err;
}

// Waits until `dir` holds a temporary output file of at least `bytes`.
bool wait_for_temporary(const std::string& dir, off_t bytes, double seconds) {
    // The steady clock keeps the time limit right even if the system time is changed during the
    // wait.
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
        for (const std::string& name : listing(dir)) {
            struct stat st;
            // A file may vanish between the listing and stat; stat then fails and the name is
            // passed over until the next round.
            if (name.find(".vorn-") != std::string::npos && ::stat((dir + "/" + name).c_str(), &st) == 0 &&
                st.st_size >= bytes)
                return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Running out of time is reported to the caller, which must still stop and reap its child.
    return false;
}

TEST(Output, InterruptedBatchLeavesTheOldFile) {
    Scratch s;
    // About 100 000 enthalpy targets on one thread: several seconds of work,
    // written chunk by chunk.
    std::string input = "P,h\n";
    // The enthalpies run from -300 to 8699 and then repeat. The amount of work matters here: the
    // run must still be busy when the signal arrives.
    for (int k = 0; k < 100000; ++k) input += "101325," + std::to_string(-300 + k % 9000) + "\n";
    const std::string in_path = s.file("points.csv");
    write_file(in_path, input);
    for (int sig : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(sig);
        // The target is written afresh for each signal, so the second round does not depend on the
        // first.
        const std::string target = s.file("results.csv");
        write_file(target, "old results\n");
        const pid_t pid = spawn_vorn({"batch", "ph", "--z", "air", "--threads", "1", "-i", in_path, "-o", target},
                                     "/dev/null", "/dev/null", s.file("stderr"));
        // The first chunk of results is written (a row is about 1 kB).
        const bool started = wait_for_temporary(s.dir, 1000 * 1000, 120.0);
        ::kill(pid, sig);
        int status = 0;
        ::waitpid(pid, &status, 0);
        // Checked only after the child has been killed and reaped, because a failed ASSERT leaves
        // the test at once and would otherwise leave the process running.
        ASSERT_TRUE(started) << "no partial output appeared";
        // The process must end by the signal itself, not by an ordinary exit after cleaning up, so
        // that a calling shell can tell it was interrupted.
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig) << status;
        EXPECT_EQ(slurp(target), "old results\n");
        EXPECT_FALSE(has_temporary(s.dir));
    }
}

TEST(Output, BatchStreamsRowsBeforeTheInputEnds) {
    // The first chunk of results arrives while the input is still open.
    int to_child[2], from_child[2];
    ASSERT_EQ(::pipe(to_child), 0);
    ASSERT_EQ(::pipe(from_child), 0);
    const pid_t pid = ::fork();
    // The child puts its pipe ends on standard input and output and closes the other ends. If it
    // kept the write end of its own input open, it would not see the end of that input.
    if (pid == 0) {
        ::dup2(to_child[0], 0);
        ::dup2(from_child[1], 1);
        ::close(to_child[1]);
        ::close(from_child[0]);
        const char* argv[] = {VORN_EXE, "batch", "state", "--z", "air", "--no-progress", nullptr};
        ::execv(VORN_EXE, const_cast<char* const*>(argv));
        ::_exit(127);
    }
    ::close(to_child[0]);
    ::close(from_child[1]);
    // One full chunk and ten rows more, so a chunk is ready for output while the remainder still
    // waits for the end of the input.
    const std::string rows = state_rows(static_cast<int>(kBatchChunkPoints) + 10);
    ASSERT_EQ(::write(to_child[1], rows.data(), rows.size()), static_cast<ssize_t>(rows.size()));
    std::string got;
    pollfd p{from_child[0], POLLIN, 0};
    // Ends at ten lines, at the end of the output, or when nothing arrives for 60 seconds, so a
    // program that holds its rows back fails the test instead of hanging it.
    while (lines(got) < 10 && ::poll(&p, 1, 60000) > 0) {
        char buf[4096];
        const ssize_t n = ::read(from_child[0], buf, sizeof buf);
        if (n <= 0) break;
        got.append(buf, static_cast<size_t>(n));
    }
    EXPECT_GE(lines(got), 10) << "no rows while the input was open";
    ::close(to_child[1]);
    // With the input closed, the rest of the output is read to its end; a child left with a full
    // pipe could not finish, and the waitpid below would not return.
    char buf[65536];
    while (::read(from_child[0], buf, sizeof buf) > 0) {
    }
    ::close(from_child[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

TEST(Input, ByteOrderMarkCommentsAndDuplicatedColumns) {
    struct Case {
        std::string input;
        int code;
        std::string message;  // in the error, or "" for success
        size_t rows;          // output rows with the header, on success
    };
    // The first input starts with the three bytes of the UTF-8 byte order mark, which must not
    // become part of the name "T". Comment lines count neither before the header nor between rows,
    // so the second case gives a header and two rows. Columns clash by meaning as well as by
    // spelling: "T" with "temperature", "O2" with "x_O2", and "id" with "ID" although neither is
    // an input quantity.
    const Case cases[] = {
        {"\xEF\xBB\xBFT,P\n80,1atm\n", kExitOk, "", 2},
        {"# points\n   # indented note\nT,P\n80,1atm\n  \t# another\n90,1atm\n", kExitOk, "", 3},
        {"T,P,T\n80,1atm,90\n", kExitUsage, "'T' twice (columns 1 and 3)", 0},
        {"T,p,temperature\n80,1atm,90\n", kExitUsage, "columns 1 and 3 ('T', 'temperature') give the same input", 0},
        {"id,T,P,ID\n1,80,1atm,2\n", kExitUsage, "'ID' twice", 0},
        {"N2,Ar,O2,x_O2,T,P\n0.79,0,0.21,0.21,80,1atm\n", kExitUsage, "give the same input", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        // The case with N2 gives its composition in columns, so it runs without --z.
        const std::vector<std::string> args = c.input.find("N2") == std::string::npos
                                                  ? std::vector<std::string>{"batch", "state", "--z", "air"}
                                                  : std::vector<std::string>{"batch", "state"};
        const Outcome r = vorn(args, c.input);
        EXPECT_EQ(r.code, c.code) << r.err;
        if (c.code == kExitOk)
            EXPECT_EQ(parse_csv(r.out).size(), c.rows) << r.out;
        else
            EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
}

TEST(Input, UnreadableInputIsAnInputErrorWithTheReason) {
    Scratch s;
    struct Case {
        std::string path, reason;
    };
    // A directory can be opened for reading on Linux and fails only at the first read, so the two
    // cases reach the error by different steps.
    const Case cases[] = {{s.dir, "Is a directory"}, {s.dir + "/missing.csv", "No such file or directory"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const Outcome r = vorn({"batch", "state", "--z", "air", "-i", c.path});
        // Trouble with the input is kExitUsage, while kExitOutput is kept for outputs that cannot
        // be written.
        EXPECT_EQ(r.code, kExitUsage) << r.err;
        EXPECT_NE(r.err.find("cannot read " + c.path), std::string::npos) << r.err;
        EXPECT_NE(r.err.find(c.reason), std::string::npos) << r.err;
        EXPECT_EQ(lines(r.err), 1);
    }
}

TEST(Input, OffendingCellsAreCutAndEscaped) {
    // Terminal control sequences: the first clears the screen, the second sets the window title
    // and ends with the BEL character. Printed raw, they would act on the user's terminal.
    const std::string escape = "\x1b[2J\x1b]0;owned\x07";
    const std::string huge(100000, 'x');
    struct Case {
        std::string cell;
        std::string expected;  // in the message
    };
    // "80" and 100000 letters make the 100002 bytes in the second message. The literal is split
    // after \x9B because a hex escape takes in all hex digits that follow, and "31" would be read
    // as part of it.
    const Case cases[] = {
        {escape + "80", "'\\x1b[2J\\x1b]0;owned\\x0780'"},
        {"80" + huge, "...' (100002 bytes)"},
        {"80\xC2\x9B" "31m", "\\xc2\\x9b31m"},   // a C1 control character
        {"80\xFF\xFE", "\\xff\\xfe"},             // not UTF-8
        {"80 \xC2\xB0" "R", "'80 \xC2\xB0" "R'"},  // UTF-8 is shown as it is
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        const Outcome r = vorn({"batch", "state", "--z", "air"}, "T,P\n80,1atm\n" + c.cell + ",1atm\n");
        EXPECT_EQ(r.code, kExitUsage);
        EXPECT_EQ(lines(r.err), 1);
        // The row is in the output with the same reason, escaped the same way.
        const auto rows = parse_csv(r.out);
        // The header, the good row and the rejected one, which is kept and carries its message in
        // column 3.
        ASSERT_EQ(rows.size(), 3u);
        EXPECT_NE(rows[2][3].find(c.expected), std::string::npos) << rows[2][3].substr(0, 200);
        EXPECT_EQ(r.out.find('\x1b'), std::string::npos);
        EXPECT_EQ(r.out.find('\x07'), std::string::npos);
        // The limit on the whole message shows that the cell of 100002 bytes was cut, not only
        // marked as long.
        EXPECT_LT(r.err.size(), 400u) << r.err;
        EXPECT_NE(r.err.find("line 3"), std::string::npos) << r.err;
        EXPECT_NE(r.err.find(c.expected), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find('\x1b'), std::string::npos);
        EXPECT_EQ(r.err.find('\x07'), std::string::npos);
    }
    // Options are shown the same way.
    const Outcome option = vorn({"state", "--T", escape, "--P", "1atm"});
    EXPECT_EQ(option.code, kExitUsage);
    EXPECT_EQ(option.err.find('\x1b'), std::string::npos) << option.err;
    // A line longer than the limit is refused as such.
    const Outcome longest =
        vorn({"batch", "state", "--z", "air"}, "T,P\n" + std::string(kBatchMaxLineBytes + 10, '8') + ",1atm\n");
    EXPECT_EQ(longest.code, kExitUsage);
    EXPECT_NE(longest.err.find("line 2: longer than"), std::string::npos) << longest.err;
    // The line itself must not be repeated in the message.
    EXPECT_LT(longest.err.size(), 200u);
}

TEST(Output, TextCellsAreQuotedAndFormulasNeutralised) {
    const Outcome r = vorn({"batch", "state", "--z", "air"},
                           "id,note,T,P\n1,=1+2,80,1atm\n2,@SUM(A1),-193.15C,+101325\n-3,\"-2+3, two\",80,101325\n");
    ASSERT_EQ(r.code, kExitOk) << r.err;
    std::vector<std::string> lines_out;
    std::istringstream in(r.out);
    for (std::string l; std::getline(in, l);) lines_out.push_back(l);
    ASSERT_EQ(lines_out.size(), 4u);
    // Text is quoted and, if it starts like a formula, gets an apostrophe in front. Plain numbers
    // stay bare even with a sign, as -3 and +101325 do. "-193.15C" starts with a minus but has a
    // unit, so it counts as text. The cells after the input columns are the status, its message
    // and the first result fields.
    const std::string expected[] = {
        "1,\"'=1+2\",80,\"1atm\",0,\"success\",101325,80,",
        "2,\"'@SUM(A1)\",\"'-193.15C\",+101325,0,\"success\",101325,",
        "-3,\"'-2+3, two\",80,101325,0,\"success\",101325,80,",
    };
    // Compares only the beginning of each line, as the remaining result fields do not matter here;
    // i + 1 steps over the header.
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(lines_out[i + 1].compare(0, expected[i].size(), expected[i]), 0) << lines_out[i + 1];
    // No text cell of the results starts a formula (numbers such as +101325 are numbers).
    for (size_t i = 1; i < lines_out.size(); ++i)
        for (const std::string& cell : split_csv_line(lines_out[i]))
            if (!cell.empty() && cell.find_first_not_of("+-0123456789.e") != std::string::npos) {
                // Cells made only of digits, signs, points and "e" were let through above, so a
                // negative result does not fail here.
                EXPECT_EQ(std::string("=+-@").find(cell[0]), std::string::npos) << cell;
            }
    // A header cell that would be a formula is neutralised too.
    const Outcome header = vorn({"batch", "state", "--z", "air"}, "=cmd,T,P\n1,80,1atm\n");
    ASSERT_EQ(header.code, kExitOk);
    // The twelve characters are the neutralised name, T, P and the start of the first added
    // column. The header cell has the apostrophe but no quotes.
    EXPECT_EQ(header.out.compare(0, 12, "'=cmd,T,P,st"), 0) << header.out.substr(0, 40);
}

TEST(Diagram, PointsAreBounded) {
    // Values too large, too small, zero, negative and not whole all have to give the same message
    // about the range.
    const std::vector<std::vector<std::string>> cases = {
        {"diagram", "txy", "--points", "100000000", "-o", "/tmp/never-written.png"},
        {"diagram", "txy", "--points", "1", "-o", "/tmp/never-written.png"},
        {"diagram", "th", "--points", "100000000", "-o", "/tmp/never-written.png"},
        {"diagram", "th", "--points", "-5", "-o", "/tmp/never-written.png"},
        {"diagram", "txy", "--points", "0", "-o", "/tmp/never-written.png"},
        {"diagram", "txy", "--points", "-5", "-o", "/tmp/never-written.png"},
        {"diagram", "th", "--points", "0", "-o", "/tmp/never-written.png"},
        {"diagram", "txy", "--points", "2.5", "-o", "/tmp/never-written.png"},
    };
    for (const auto& args : cases) {
        SCOPED_TRACE(args[1] + " " + args[3]);
        const Outcome r = vorn(args);
        EXPECT_EQ(r.code, kExitUsage);
        EXPECT_NE(r.err.find("--points must lie between"), std::string::npos) << r.err;
        EXPECT_EQ(lines(r.err), 1);
    }
    // access fails when the file is absent: the refusal has to come before any output is written.
    EXPECT_NE(::access("/tmp/never-written.png", F_OK), 0);
}


TEST(Diagram, OnlyAPictureOfTheRightTypeReplacesTheTarget) {
    Scratch s;
    struct Case {
        std::string body, file, message;
    };
    // Each body stands in for the plotting program and first reads all its input, so it does not
    // close the pipe early. The first three exit with success but write the wrong content: an
    // error text, a PNG signature for an .svg target, and HTML. The fourth writes nothing, and the
    // last fails with a reason on standard error that must reach the message.
    const Case cases[] = {
        {"cat > /dev/null; echo 'gnuplot> set terminal: unknown terminal'", "t.png", "is not a PNG picture"},
        {"cat > /dev/null; printf '\\211PNG\\r\\n\\032\\n not an svg'", "t.svg", "is not a SVG picture"},
        {"cat > /dev/null; printf '<html>hello</html>'", "t.svg", "is not a SVG picture"},
        {"cat > /dev/null", "t.png", "empty image"},
        {"cat > /dev/null; echo broken >&2; exit 1", "t.png", "gnuplot failed: broken"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        const std::string target = s.file(c.file);
        write_file(target, "old picture");
        ExeOptions env;
        // With TMPDIR in the scratch directory, the working files of the plot would show up in the
        // listing below if they were left behind.
        env.env = {{"VORN_GNUPLOT", fake_plotter(s, c.body)}, {"TMPDIR", s.dir}};
        const Outcome r = vorn_exe({"diagram", "txy", "--points", "5", "-o", target}, "", env);
        EXPECT_EQ(r.code, kExitOutput) << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_EQ(lines(r.err), 1) << r.err;
        EXPECT_EQ(slurp(target), "old picture");
        for (const std::string& name : listing(s.dir))
            EXPECT_TRUE(name.find("vorn-plot-") == std::string::npos && name.find(".vorn-") == std::string::npos)
                << name;
    }
    // A plotter that does write a PNG is accepted.
    const std::string target = s.file("ok.png");
    ExeOptions env;
    env.env = {{"VORN_GNUPLOT", fake_plotter(s, "cat > /dev/null; printf '\\211PNG\\r\\n\\032\\nrest'")}};
    const Outcome ok = vorn_exe({"diagram", "txy", "--points", "5", "-o", target}, "", env);
    EXPECT_EQ(ok.code, kExitOk) << ok.err;
    // The octal bytes \211 and \032 of the script are 0x89 and 0x1a here. The signature followed
    // by "rest" is no complete picture, so acceptance rests on the leading bytes, and they must
    // arrive unchanged.
    EXPECT_EQ(slurp(target), "\x89PNG\r\n\x1a\nrest");
}

TEST(Diagram, InterruptedDiagramRemovesItsTemporaryFiles) {
    Scratch s;
    const std::string marker = s.file("plotter-started");
    // The marker shows that the plotter is running. exec replaces the shell with sleep, so a
    // signal to the plotter's process reaches the sleep itself and no child of the shell stays
    // behind.
    const std::string plotter = fake_plotter(s, "touch " + marker + "; cat > /dev/null; exec sleep 60");
    for (int sig : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(sig);
        ::unlink(marker.c_str());
        // The marker was removed just before; left from the first round, it would let the second
        // signal go out before the plotter had started.
        const std::string target = s.file("picture.png");
        write_file(target, "old picture");
        ExeOptions env;
        env.env = {{"VORN_GNUPLOT", plotter}, {"TMPDIR", s.dir}};
        const pid_t pid = spawn_vorn({"diagram", "txy", "--points", "5", "-o", target}, "/dev/null", "/dev/null",
                                     "/dev/null", env);
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        // The wait ends after 60 seconds at the latest, and the signal is sent in either case so
        // that waitpid below can return.
        while (::access(marker.c_str(), F_OK) != 0 && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        ::kill(pid, sig);
        int status = 0;
        ::waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig) << status;
        EXPECT_EQ(slurp(target), "old picture");
        // The signal arrives while the plotter is still busy, so the program has to remove both
        // its plot files and the unfinished picture on its way out.
        for (const std::string& name : listing(s.dir))
            EXPECT_TRUE(name.find("vorn-plot-") == std::string::npos && name.find(".vorn-") == std::string::npos)
                << name;
    }
}

}  // namespace
}  // namespace vorn::cli
