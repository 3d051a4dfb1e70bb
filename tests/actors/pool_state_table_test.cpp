// The state table's rows stay in the order of statenum_t, one row per line with its name: the row
// order is the saved-game format, and the modules of each kind of actor edit the table in place.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "actors.h"

namespace {

std::string ReadSource(const std::string &relative)
{
    std::ifstream in(std::string(TARNVALE_SOURCE_DIR) + "/" + relative);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The enumerator names of statenum_t in declaration order, s_none first.
std::vector<std::string> EnumeratorNames()
{
    const std::string header = ReadSource("include/actors.h");
    const size_t begin = header.find("enum statenum_t");
    const size_t end = header.find("NUMSTATES", begin);
    std::vector<std::string> names;
    if (begin == std::string::npos || end == std::string::npos)
        return names;
    std::string body = header.substr(begin, end - begin);
    body = std::regex_replace(body, std::regex("//[^\n]*"), "");
    const std::regex name("\\bs_[a-z0-9]+\\b");
    for (std::sregex_iterator it(body.begin(), body.end(), name), stop; it != stop; ++it)
        names.push_back(it->str());
    return names;
}

// The trailing names of the table's rows in order.
std::vector<std::string> RowNames()
{
    const std::string source = ReadSource("src/actors/state_table.cpp");
    const size_t begin = source.find("statetable[] = {");
    const size_t end = source.find("\n};", begin);
    std::vector<std::string> names;
    if (begin == std::string::npos || end == std::string::npos)
        return names;
    std::istringstream lines(source.substr(begin, end - begin));
    std::string line;
    std::getline(lines, line);  // the opening line
    const std::regex row("^\\s*\\{.*\\},\\s*//\\s*(s_[a-z0-9]+)\\b.*$");
    while (std::getline(lines, line)) {
        std::smatch m;
        if (std::regex_match(line, m, row))
            names.push_back(m[1]);
        else if (line.find_first_not_of(" \t") != std::string::npos)
            names.push_back("<not a row: " + line + ">");
    }
    return names;
}

TEST(StateTableOrder, RowsFollowTheEnumeratorsOnePerLine)
{
    const std::vector<std::string> enumerators = EnumeratorNames();
    const std::vector<std::string> rows = RowNames();
    ASSERT_EQ(enumerators.size(), static_cast<size_t>(NUMSTATES));
    ASSERT_EQ(rows.size(), enumerators.size());
    for (size_t i = 0; i < rows.size(); i++)
        ASSERT_EQ(rows[i], enumerators[i]) << "row " << i;
    // The saved-game positions the format names.
    EXPECT_EQ(enumerators[s_grdstand], "s_grdstand");
    EXPECT_EQ(s_grdstand - s_rocket, 8);
    EXPECT_EQ(s_grdchase1 - s_rocket, 20);
    EXPECT_EQ(s_bjjump4 - s_rocket, 301);
    EXPECT_EQ(s_player, s_bjjump4 + 1);
}

}  // namespace
