"""The validation report: the model's values against reference-quality values.

Reads the reference file (reference/reference_eos_values.csv beside this
package), computes the library's value for every reference row it can through
the vorn32 Python package (public interface only), and writes

    OUT/validation.md                 the report (summary first)
    OUT/validation/deviations.csv     every compared value, one a line
    OUT/validation/*.png              deviation plots (matplotlib)

The output depends only on the reference file and on the library's results:
fixed formatting, fixed order, no timestamps.

The modules, each using only those before it:

    names, text       the fluids, regions and kinds of deviation; formatting
    load              the reference files of the repository
    quantities        the compared properties and where a result holds them
    compare           the compared points, their deviations and statistics
    compute           the library's values (the one module that calls it)
    plot, report      the pictures; the page and the table of deviations
    __main__          the command line, writing and checking the report
"""
