#!/usr/bin/env python3
"""Another program's text box, for the end-to-end test: a window titled "other program" whose
text box records every key it receives (one keysym per line) in the given file."""
import sys
import tkinter


def main():
    record = open(sys.argv[1], "a", encoding="utf-8")
    root = tkinter.Tk()
    root.title("other program")
    root.geometry("400x200+100+100")
    box = tkinter.Text(root)
    box.pack(fill="both", expand=True)

    def on_key(event):
        record.write(event.keysym + "\n")
        record.flush()

    box.bind("<Key>", on_key)
    box.focus_set()
    root.mainloop()


if __name__ == "__main__":
    main()
