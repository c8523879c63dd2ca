#!/usr/bin/env bash
# The bash completion of tavo-batch: steps, global options and each step's
# options, as the program's --help names them.
set -u
batch="$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"
here="$(cd "$(dirname "$0")" && pwd)"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
# shellcheck source=/dev/null
source "$here/../../data/linux/tavo-batch.bash-completion"
complete -p tavo-batch >/dev/null || fail "no completion registered"

complete_words() { # the words typed, the last one being completed
  COMP_WORDS=("$batch" "$@")
  COMP_CWORD=$#
  COMP_LINE="${COMP_WORDS[*]}"
  COMP_POINT=${#COMP_LINE}
  COMPREPLY=()
  _tavo_batch
  printf '%s\n' "${COMPREPLY[@]}" | sort
}

steps=$("$batch" --help | awk '/^Steps:/ { s = 1; next } /^[^ ]/ { s = 0 } s && /^  [a-z]/ { print $1 }' | sort)
[ "$(printf '%s\n' "$steps" | wc -l)" -ge 16 ] || fail "steps from --help: $steps"
cd "$tmp" || fail "cd"
got=$(complete_words "")
[ "$got" = "$steps" ] || fail "steps: $got"
[ "$(complete_words "op")" = "$(printf 'open\noperation')" ] || fail "op: $(complete_words op)"
[ "$(complete_words "--st")" = "$(printf -- '--start-dir\n--step-messages')" ] || fail "--st: $(complete_words --st)"
opts=$(complete_words open metastock dir "--")
for o in --security --all --last --delimiter --date-format; do
  printf '%s\n' "$opts" | grep -qx -- "$o" || fail "open lacks $o: $opts"
done
printf '%s\n' "$opts" | grep -qx -- "--start-dir" && fail "a global option offered for a step"
[ "$(complete_words open ascii f.txt indicator sma --l)" = "$(printf -- '--label\n--lib')" ] || fail "indicator options"
[ "$(complete_words --answer "")" = "$(printf 'cancel\nno\nyes')" ] || fail "--answer values"
[ "$(complete_words list "")" = "$(printf 'computrac\ncsi\nmetastock')" ] || fail "list types"
echo ok
