# Shared by the end-to-end scripts: a script that lists stages=(NAME ...) is registered with
# ctest as one test per stage (e2e_SCRIPT_STAGE), which names its stage in E2E_STAGE, so that
# the stages of a long script run side by side. Run by hand without E2E_STAGE, a script plays
# every stage in turn.

# choose_stages: the stages to play, in chosen=(...): the one E2E_STAGE names, or all.
choose_stages() {
    if [ -z "${E2E_STAGE:-}" ]; then
        chosen=("${stages[@]}")
    elif [[ " ${stages[*]} " == *" $E2E_STAGE "* ]]; then
        chosen=("$E2E_STAGE")
    else
        fail "no stage \"$E2E_STAGE\"; the stages are: ${stages[*]}"
    fi
}

# run_stages: each chosen stage, written as the function stage_NAME.
run_stages() {
    local stage
    choose_stages
    for stage in "${chosen[@]}"; do
        echo "stage $stage"
        "stage_$stage"
    done
}

# stage_chosen NAME: whether the stage is one to play.
stage_chosen() { [[ " ${chosen[*]} " == *" $1 "* ]]; }

# stage_reached NAME: whether a stage to play comes at or after NAME, so that the steps of
# NAME lie on its way.
stage_reached() {
    local stage seen=""
    for stage in "${stages[@]}"; do
        [ "$stage" = "$1" ] && seen=1
        [ -n "$seen" ] && stage_chosen "$stage" && return 0
    done
    return 1
}
