// Linux says which CPUs a process may use in its affinity mask (taskset,
// a container's cpuset), and how much of them its cgroup's quota allows
// (as a container's --cpus sets it).
#include <algorithm>
#include <cstdint>
#include <fstream>
#include <string>
#include <thread>

#include <sched.h>

#include "tessaly/base/parse_number.h"
#include "tessaly/pipeline/usable_cpus.h"

namespace tessaly {
namespace {

unsigned AffinityCpus() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) != 0) return std::thread::hardware_concurrency();
  return static_cast<unsigned>(CPU_COUNT(&set));
}

// A quota of CPU time in each period as CPUs, rounded up; 0 for none
// ("max" in cgroup v2, -1 in v1).
unsigned CpusOfQuota(const std::string& quotaText, const std::string& periodText) {
  std::int64_t quota = 0, period = 0;
  if (!ParseNumber(quotaText, quota) || !ParseNumber(periodText, period) || quota <= 0 || period <= 0) return 0;
  return static_cast<unsigned>(std::min<std::int64_t>((quota + period - 1) / period, 1 << 16));
}

std::string FirstWord(const std::string& path) {
  std::ifstream file(path);
  std::string word;
  file >> word;
  return word;
}

// cgroup v2: "200000 100000" in cpu.max.
unsigned UnifiedQuota(const std::string& group) {
  std::ifstream file("/sys/fs/cgroup" + group + "/cpu.max");
  std::string quota, period;
  return file >> quota >> period ? CpusOfQuota(quota, period) : 0;
}

// cgroup v1's cpu controller: the same in two files.
unsigned CpuControllerQuota(const std::string& group) {
  const std::string folder = "/sys/fs/cgroup/cpu" + group;
  return CpusOfQuota(FirstWord(folder + "/cpu.cfs_quota_us"), FirstWord(folder + "/cpu.cfs_period_us"));
}

// The least quota of a group ("/a/b") and the groups above it; 0 where none sets one.
unsigned LeastQuota(std::string group, unsigned (*quotaOf)(const std::string&)) {
  if (group == "/") group.clear();
  unsigned least = 0;
  while (true) {
    if (const unsigned cpus = quotaOf(group); cpus != 0) least = least == 0 ? cpus : std::min(least, cpus);
    if (group.empty()) return least;
    group.erase(group.find_last_of('/'));
  }
}

// The quota of the process's groups, as /proc/self/cgroup names them:
// "0::/a/b" for cgroup v2, "4:cpu,cpuacct:/a/b" for v1's cpu controller.
unsigned CgroupCpus() {
  std::ifstream file("/proc/self/cgroup");
  unsigned least = 0;
  for (std::string line; std::getline(file, line);) {
    const std::size_t first = line.find(':'), second = line.find(':', first + 1);
    if (first == std::string::npos || second == std::string::npos) continue;
    const std::string controllers = "," + line.substr(first + 1, second - first - 1) + ",";
    const std::string group = line.substr(second + 1);
    if (!group.starts_with("/")) continue;
    unsigned cpus = 0;
    if (line.starts_with("0::"))
      cpus = LeastQuota(group, UnifiedQuota);
    else if (controllers.find(",cpu,") != std::string::npos)
      cpus = LeastQuota(group, CpuControllerQuota);
    if (cpus != 0) least = least == 0 ? cpus : std::min(least, cpus);
  }
  return least;
}

}  // namespace

unsigned UsableCpus() {
  unsigned cpus = AffinityCpus();
  if (const unsigned quota = CgroupCpus(); quota != 0) cpus = std::min(cpus, quota);
  return std::max(1u, cpus);
}

}  // namespace tessaly
