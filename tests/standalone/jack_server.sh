#!/bin/sh
# Starts or stops the JACK server of the standalone tests: the dummy backend at
# 48 kHz with 256-frame periods and four ports each way, without real-time scheduling,
# under the private name in JACK_DEFAULT_SERVER.
#   jack_server.sh start <pid file> <log file>
#   jack_server.sh stop <pid file>
set -u
command=$1
pid_file=$2

stop_server() {
    [ -f "$pid_file" ] || return 0
    pid=$(cat "$pid_file")
    rm -f "$pid_file"
    # Only a JACK server that this script started (the pid may be reused by now).
    case $(cat "/proc/$pid/comm" 2>/dev/null) in
        jackd) ;;
        *) return 0 ;;
    esac
    kill "$pid" 2>/dev/null
    for _ in $(seq 50); do
        kill -0 "$pid" 2>/dev/null || return 0
        sleep 0.1
    done
    kill -9 "$pid" 2>/dev/null
    return 0
}

case $command in
    start)
        log_file=$3
        [ -n "${JACK_DEFAULT_SERVER:-}" ] || { echo "JACK_DEFAULT_SERVER is not set" >&2; exit 1; }
        stop_server # one left over from an interrupted run
        jackd --no-realtime --name "$JACK_DEFAULT_SERVER" -d dummy -r 48000 -p 256 -C 4 -P 4 \
            >"$log_file" 2>&1 </dev/null &
        echo $! >"$pid_file"
        if ! jack_wait --wait --timeout 10 >/dev/null 2>&1; then
            echo "The JACK server did not start; its log:" >&2
            cat "$log_file" >&2
            stop_server
            exit 1
        fi
        ;;
    stop)
        stop_server
        ;;
    *)
        echo "usage: jack_server.sh start <pid file> <log file> | stop <pid file>" >&2
        exit 2
        ;;
esac
