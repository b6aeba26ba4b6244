# A script that fails through either library names the failing command, its file and line and
# the calls that led to it on stderr, ends with a failing status, and still cleans up; a command
# substitution whose failure the script survives says nothing.
# Usage: failure_report.sh GAME
source "$(dirname "$0")/lib/session.bash" "$1"
lib=$(cd "$(dirname "$0")/lib" && pwd)

# The fixture: the library named first, then the failure chosen.
fixture=$work/fails.sh
cat >"$fixture" <<'SCRIPT'
source "$1/$2.bash" "$3"
echo "$work"
survived=$(false; echo "survived")
in_a_function() { ls "$work/no-such-file"; }
case $4 in
    script) cat "$work/no-such-file" ;;
    function) in_a_function ;;
    pipeline) printf 'x\n' | grep -q no-such-text ;;
esac
echo "went on"
SCRIPT
line_of() { grep -m1 -nF -- "$1" "$fixture" | cut -d: -f1; }

# library, failure, the failing command, its status, the function it is in ("-": none).
while read -r library failure status function command; do
    what="$library/$failure"
    code=0
    MISTERO_SCREEN_PICTURE=/bin/true bash "$fixture" "$lib" "$library" "$game" "$failure" \
        >"$work/out" 2>"$work/err" || code=$?
    [ "$code" = "$status" ] || fail "$what: status $code, not $status: $(cat "$work/err")"
    ! grep -q "went on" "$work/out" || fail "$what: the script went on after the failure"
    fixture_work=$(head -n1 "$work/out")
    [ -n "$fixture_work" ] && [ ! -e "$fixture_work" ] || fail "$what: no cleanup of $fixture_work"
    expected="FAIL: $fixture:$(line_of "$command"): \`$command' ended with status $status"
    grep -qxF -- "$expected" "$work/err" ||
        fail "$what: stderr does not say \"$expected\": $(cat "$work/err")"
    if [ "$function" != - ]; then
        expected="  in $function, called at $fixture:$(line_of "$failure) $function")"
        grep -qxF -- "$expected" "$work/err" ||
            fail "$what: stderr does not say \"$expected\": $(cat "$work/err")"
    fi
    [ "$(grep -c '^FAIL:' "$work/err")" = 1 ] || fail "$what: more than one failure: $(cat "$work/err")"
done <<'CASES'
session  script   1 - cat "$work/no-such-file"
session  function 2 in_a_function ls "$work/no-such-file"
session  pipeline 1 - grep -q no-such-text
xsession script   1 - cat "$work/no-such-file"
xsession function 2 in_a_function ls "$work/no-such-file"
CASES
echo "ok"
