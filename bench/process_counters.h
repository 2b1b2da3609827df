/*
 * Takes a snapshot of one process from its stat and status files under /proc; the CPU ticks and
 * switch counts are running totals, so a caller subtracts two snapshots, while resident memory is
 * read as it stands.
 */
#pragma once

// What /proc says about a process the benchmarks drive: CPU time, context switches, memory.
#include <sys/types.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace glyphora::e2e {

struct ProcessCounters {
    long cpu_ticks = 0;  // user + system
    long voluntary_switches = 0;
    long involuntary_switches = 0;
    long peak_resident_kb = 0;
    long resident_kb = 0;
};

inline ProcessCounters read_counters(pid_t pid) {
    ProcessCounters counters;
    const std::string directory = "/proc/" + std::to_string(pid);
    std::ifstream stat_file(directory + "/stat");
    const std::string stat{std::istreambuf_iterator<char>(stat_file), {}};
    // The command name in field 2 may itself hold spaces and parentheses, so splitting starts two
    // characters after the last ')'.
    std::istringstream fields(stat.substr(stat.rfind(')') + 2));  // from field 3, the state
    std::vector<std::string> field{std::istream_iterator<std::string>(fields), {}};
    // field[0] is field 3 of the file, so field[11] and field[12] are fields 14 and 15, user and
    // system time.
    if (field.size() > 12) counters.cpu_ticks = std::stol(field[11]) + std::stol(field[12]);

    std::ifstream status(directory + "/status");
    for (std::string line; std::getline(status, line);) {
        std::istringstream words(line);
        std::string name;
        long value = 0;
        words >> name >> value;
        if (name == "voluntary_ctxt_switches:") counters.voluntary_switches = value;
        if (name == "nonvoluntary_ctxt_switches:") counters.involuntary_switches = value;
        if (name == "VmHWM:") counters.peak_resident_kb = value;
        if (name == "VmRSS:") counters.resident_kb = value;
    }
    return counters;
}

}  // namespace glyphora::e2e
