# shellcheck shell=bash
# Sourced by every script: the checkout's root as the current folder, the one
# job count, and clean-ups that run however the script ends.
#
#   TAMSEL_JOBS   parallel jobs of every build and test run (default: nproc)

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
cd "$root" || exit 1

parallel_jobs=${TAMSEL_JOBS:-$(nproc)}
if ! [[ $parallel_jobs =~ ^[1-9][0-9]*$ ]]; then
  echo "TAMSEL_JOBS must be a whole number of jobs, at least 1, not \"$parallel_jobs\"." >&2
  exit 2
fi

# at_exit COMMAND [ARGS...]: runs the command when the script ends, after those
# registered later, so that what was started last is stopped first. A failing
# clean-up does not hide the script's own exit code.
tamsel_exit_commands=()
at_exit() {
  local command
  printf -v command '%q ' "$@"
  tamsel_exit_commands=("$command" "${tamsel_exit_commands[@]}")
}
tamsel_run_exit_commands() {
  local command
  for command in "${tamsel_exit_commands[@]}"; do
    eval "$command" || true
  done
}
trap tamsel_run_exit_commands EXIT
# Without these, Ctrl-C or a kill would leave a virtual display behind.
trap 'exit 130' INT
trap 'exit 143' TERM
