# Helpers shared by the comparison scripts (sourced).

# Milliseconds from launching a command to its first output line that matches a pattern.
ms_until() {
  local pattern=$1; shift
  local start; start=$(date +%s%N)
  # The command dies of a closed pipe once the line is seen: that is not a failure here.
  (set +o pipefail; timeout 30 "$@" 2>&1 | {
    if grep -m1 -q -- "$pattern"; then echo $(( ($(date +%s%N) - start) / 1000000 )); else echo failed; fi
  })
}
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
