# Shared by the picture scripts (sourced, not run): a headless shot of one level, in virtual time
# with a fixed seed, so the same build gives the same picture. Expects `game`, `bundle` and `work`.

# A save that opens LEVEL with COUNT perches; the title's Start hands over to it.
save() {
    mkdir -p "$work/$1-$2"
    printf '{"days":1,"journalTextures":[],"achievementIDs":[],"currentScene":"%s","perchCount":%d}\n' \
        "$1" "$2" > "$work/$1-$2/nestovo20.json"
}

# Starts play on the curtain, lets autoplay catch for DAYS days, then stops catching so that the
# next drop hovers beside the birds when the picture is taken. The first day brings nothing
# while the curtain lifts; with DAYS 0 the picture is of the second, the first bird's drop.
shoot() {  # LEVEL COUNT DAYS OUT.png [--viewport WxH]
    local level=$1 count=$2 days=$3 out=$4
    shift 4
    rm -rf "${work:?}/$level-$count"
    save "$level" "$count"
    {
        printf 'wait 3\ntap Start\nwait 7\ntap Curtain\n'
        if [ "$days" -gt 0 ]; then
            printf 'autoplay on\nwait %s\nautoplay off\nwait 0.5\n' "$((12 * days - 1)).5"
        else
            printf 'wait 12\n'
        fi
        printf 'wait 0.7\nsnap %s\nquit\n' "$out"
    } | "$game" --headless --seed 7 --data-dir "$work/$level-$count" --bundle "$bundle" --script - "$@" \
        > "$work/$level-$count.log"
}
