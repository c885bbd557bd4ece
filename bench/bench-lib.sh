# What the benchmark scripts share; sourced by them, not run.

# The median of the numbers on standard input, one a line.
median() { sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

# The value of KEY in a file of key=value lines.
value() { sed -n "s/^$1=//p" "$2"; }

# Makes the generated notebook of NODES nodes in FOLDER with bench_whole_program
# (DRIVER) unless FOLDER already holds it; the generator's figures go to standard error.
ensure_notebook() {
    local driver=$1 nodes=$2 folder=$3
    if [[ ! -f $folder/notebook-$nodes.nid ]]; then
        "$driver" generate "$nodes" "$folder" >"$folder.generate.txt"
        echo "generated $nodes nodes: $(tr '\n' ' ' <"$folder.generate.txt")" >&2
    fi
}
