// Crowds of local clients without the token, for the tests and the probes
// that open the program beside them.
import {connect} from "node:net";

// Clients that each open a connection and write `opening` on it (at once,
// or with `trickle` a byte a second), read what comes and connect again
// that long after the server has closed it; how many connections the
// server has closed so far, and a stop that ends them all.
export function crowd(port, count, {opening, trickle = false, reconnectPause}) {
    let stopped = false;
    let closed = 0;
    const sockets = new Set();
    const open = () => {
        if (stopped)
            return;
        const socket = connect(port, "127.0.0.1");
        sockets.add(socket);
        let timer;
        socket.on("error", () => {});
        socket.on("data", () => {});
        socket.on("close", () => {
            clearInterval(timer);
            sockets.delete(socket);
            ++closed;
            setTimeout(open, reconnectPause);
        });
        if (!opening)
            return;
        if (!trickle) {
            socket.write(opening);
            return;
        }
        let sent = 0;
        const next = () => {
            if (sent < opening.length && !socket.destroyed)
                socket.write(opening[sent++]);
        };
        next();
        timer = setInterval(next, 1000);
    };
    for (let i = 0; i < count; ++i)
        open();
    return {
        closed: () => closed,
        stop: () => {
            stopped = true;
            sockets.forEach(socket => socket.destroy());
        },
    };
}
